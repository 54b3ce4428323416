#pragma once
// Whether the system says the device is online: on the desktop, a network interface other than
// loopback is up; in the browser, navigator.onLine. Application::internetReachability asks it
// unless an override is set.
namespace engine {

bool SystemSaysOnline();

}  // namespace engine
