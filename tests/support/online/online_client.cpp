#include "tests/support/online/online_client.h"

#include <memory>

#include "game/platform/android_helper.h"
#include "game/service/http_post.h"
#include "game/service/server.h"
#include "sdk/engine/application.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/core/scene.h"

namespace testing_support {

// A second Use without a Restore between them would keep the test's own values as the ones to go
// back to.
void ServiceWebSettings::Use(const std::string& caFile) {
  saved_ = engine::WebRequest::settings();
  if (!caFile.empty()) engine::WebRequest::settings().caFile = caFile;
  engine::WebRequest::settings().connectTimeoutSeconds = 5;
  engine::WebRequest::settings().timeoutSeconds = 20;
}

void ServiceWebSettings::Restore() { engine::WebRequest::settings() = saved_; }

android::RecordingBackend& ServiceClientWorld::Begin(const std::filesystem::path& dataFolder,
                                                     const std::string& host, int sdkInt) {
  engine::Application::SetDataFolder(dataFolder.string());
  engine::Application::SetReachabilityOverride(true);
  web_.Use();
  auto recording = std::make_unique<android::RecordingBackend>();
  recording->sdkInt = sdkInt;
  // Taken before the move below leaves the pointer empty.
  android::RecordingBackend& android = *recording;
  android::SetBackend(std::move(recording));
  lumvero::AndroidHelper::DestroyInstance();
  savedHost_ = lumvero::Server::ServiceHost();
  lumvero::Server::SetServiceHost(host);
  return android;
}

void ServiceClientWorld::End() {
  lumvero::Server::SetServiceHost(savedHost_);
  web_.Restore();
  lumvero::AndroidHelper::DestroyInstance();
  android::SetBackend(nullptr);
  engine::Application::ClearReachabilityOverride();
  engine::PlayerPrefs::Close();
}

lumvero::Server& CreateServiceObject() {
  auto& holder = engine::GameObject::Create("Service");
  auto& post = holder.AddComponent<lumvero::HttpPost>();
  auto& server = holder.AddComponent<lumvero::Server>();
  server.post = &post;
  return server;
}

// With no HttpPost in the scene the answer is false, so a missing queue never passes for a quiet
// one.
bool ServiceQuiet() {
  auto* post = engine::FindObjectOfType<lumvero::HttpPost>();
  return post && post->finished && post->requests.empty() && engine::WebRequest::activeCount() == 0;
}

}  // namespace testing_support
