#pragma once
// Pieces the online tests share: the web time-outs they use, the game's service client pointed
// at a test host, the object holding the request queue and the client, and the "nothing in
// flight" check.
#include <filesystem>
#include <string>

#include "sdk/android/recording_backend.h"
#include "sdk/engine/web.h"

namespace lumvero {
class Server;
}

namespace testing_support {

// Keeps the web settings as they were and sets the online tests' time-outs (and a CA file for
// TLS); Restore puts the kept ones back.
class ServiceWebSettings {
 public:
  void Use(const std::string& caFile = "");
  void Restore();

 private:
  engine::WebSettings saved_;
};

// The game's service client aimed at a test host: the data folder, reachability on, the web
// time-outs and a recording Android at the given API level (19 gives http, 30 https).
// End undoes it all and closes the preference store.
class ServiceClientWorld {
 public:
  android::RecordingBackend& Begin(const std::filesystem::path& dataFolder, const std::string& host, int sdkInt);
  void End();

 private:
  ServiceWebSettings web_;
  std::string savedHost_;
};

// Creates the "Service" object with the request queue and the client, wired together; returns
// the client, to be handed to the components that talk to the service.
lumvero::Server& CreateServiceObject();
// The scene's request queue is done, holds nothing, and no web request is in flight.
bool ServiceQuiet();

}  // namespace testing_support
