#include "game/audio/data_downloader.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "sdk/engine/application.h"
#include "sdk/engine/bind.h"
#include "sdk/engine/json.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/core/scene.h"
#include "sdk/engine/web.h"

namespace lumvero {

namespace {

std::string Lower(std::string s) {
  // The cast is needed: std::tolower is undefined for negative char values other than EOF.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The stored file as a bundle, when it is still the file the list names (its size and SHA-256,
// when the list gives them): a file changed on the disk since its download is not trusted.
engine::AssetBundle* LoadChecked(const DataDownloader::Asset& asset, const std::string& path) {
  auto bytes = engine::BundleFiles::Read(path, engine::AssetBundle::limits().maxFileBytes);
  if (!bytes) return nullptr;
  const bool sizeWrong = asset.size >= 0 && static_cast<long long>(bytes->size()) != asset.size;
  if (sizeWrong || (!asset.sha256.empty() && Lower(asset.sha256) != engine::Sha256Hex(*bytes))) {
    engine::Debug::LogWarning("asset bundle file " + path + " is not the file the list names (size or SHA-256)");
    return nullptr;
  }
  const std::size_t slash = path.find_last_of('/');
  return engine::AssetBundle::LoadFromMemory(slash == std::string::npos ? path : path.substr(slash + 1),
                                             std::move(*bytes));
}

// Runs a callback of ours without letting its failure end the routine or the reply handler.
template <class F>
void Guarded(const char* what, F&& f) {
  // Look throws std::out_of_range for a wrong type; escaping from RunDownloads it would leave
  // running_ true and later jobs unstarted. Exceptions not derived from std::exception still pass.
  try {
    f();
  } catch (const std::exception& ex) {
    engine::Debug::LogError(std::string(what) + ": " + ex.what());
  }
}

}  // namespace

// This name is the key throughout: it forms the file path and the address, and Enqueue compares it
// to find a job for the same bundle.
std::string DataDownloader::Asset::GetAssetBundleName() const {
  return variant.empty() ? bundle : bundle + "." + variant;
}

void DataDownloader::Asset::Read(const engine::Json& j) {
  engine::ReadField(j, "name", name);
  engine::ReadField(j, "extension", extension);
  engine::ReadField(j, "variant", variant);
  engine::ReadField(j, "type", type);
  engine::ReadField(j, "bundle", bundle);
  // Resets to -1 when no size can be read, which switches the length check in RunDownloads off for
  // this entry.
  if (!engine::ReadField(j, "size", size)) size = -1;
  engine::ReadField(j, "sha256", sha256);
}

void DataDownloader::Assets::Read(const engine::Json& j) { engine::ReadField(j, "musics", musics); }

std::optional<DataDownloader::Assets> DataDownloader::Assets::Parse(const std::string& text) {
  auto json = engine::ParseJson(text);
  // Bad JSON and a valid array or number are refused alike. An object without "musics" is not
  // refused, as Read ignores what ReadField returns.
  if (!json || !json->is_object()) return std::nullopt;
  Assets a;
  a.Read(*json);
  return a;
}

std::string DataDownloader::BaseUrl() const {
  if (!baseUrl.empty()) return baseUrl;
  // Works before a Server is known, building the address from its static host and path.
  std::string service = server ? server->BaseUrl() : "https://" + Server::ServiceHost() + Server::kServicePath;
  const std::string path = Server::kServicePath;
  // The length test comes first because the unsigned subtraction would wrap on a shorter address.
  // An address of 50 characters ending in a path of 10 is cut to 40; one with another ending is
  // kept whole.
  if (service.size() >= path.size() && service.compare(service.size() - path.size(), path.size(), path) == 0)
    service.resize(service.size() - path.size());
  return service + kAssetPath;
}

// Does no checking of its own: names from the list must pass CheckNames before they come here.
std::string DataDownloader::PathOf(const std::string& bundleName) {
  return engine::Application::dataFolder() + "/" + kBundleFolder + "/" + bundleName;
}

bool DataDownloader::CheckNames(const Asset& asset) {
  // The joined name is tested as well as its parts, since that is what becomes the file name.
  const bool ok = IsSafeName(asset.bundle) && (asset.variant.empty() || IsSafeName(asset.variant)) &&
                  IsSafeName(asset.GetAssetBundleName());
  if (!ok) {
    std::string shown;
    // Control characters are written as hex so that a name cannot break the log line: byte 0x0a
    // has the halves 0 and 10 and appears as \x0a.
    for (unsigned char c : asset.GetAssetBundleName())
      shown += c < 0x20 || c == 0x7f ? "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) +
                                           std::string(1, "0123456789abcdef"[c & 15])
                                     : std::string(1, static_cast<char>(c));
    engine::Debug::LogError("refused asset bundle name \"" + shown + "\" of clip " + asset.name);
  }
  return ok;
}

void DataDownloader::OnDestroy() {
  // current_ does not own the request, which lives in the download routine; clearing it keeps the
  // progress getters off a dead object.
  current_ = nullptr;
  downloading_.clear();
}

// The list requests go through the service's queue, which tells a callback only of replies:
// once the queue has gone idle, a request not answered by then has failed.
void DataDownloader::Update() {
  if (unanswered_.empty()) return;
  HttpPost* post = server ? server->GetHttp() : nullptr;
  if (post && !post->finished) {
    queueSeenBusy_ = true;
    return;
  }
  // An idle queue not yet seen busy proves nothing, as it may not have taken up the request. With
  // no queue at all, the requests fail at once.
  if (post && !queueSeenBusy_) return;
  // Moved out first because a failure callback may send a new list request, which would grow
  // unanswered_ during the loop.
  auto failed = std::move(unanswered_);
  unanswered_.clear();
  queueSeenBusy_ = false;
  engine::Debug::LogWarning("no bundle list from the game service");
  for (auto& [id, f] : failed)
    if (f) Guarded("bundle list failure", f);
}

void DataDownloader::RequestList(std::function<void(const Assets&)> onList, Failed failed) {
  const int id = ++nextListId_;
  unanswered_.emplace_back(id, std::move(failed));
  auto heard = engine::Bind(*this, [id, onList = std::move(onList)](DataDownloader& self, const ServiceReply& reply) {
    auto& waiting = self.unanswered_;
    auto it = std::find_if(waiting.begin(), waiting.end(), [id](auto& w) { return w.first == id; });
    if (it == waiting.end()) return;
    Failed failed = std::move(it->second);
    waiting.erase(it);
    auto list = engine::ReadRecord<Assets>(reply.Document());
    if (!list) {
      engine::Debug::LogWarning("the bundle list is not a JSON object");
      if (failed) failed();
      return;
    }
    onList(*list);
  });
  if (Server::Reaches(server.get(), "DataDownloader", "GetBundleList") &&
      server->Send("GetBundleList", std::nullopt, std::move(heard), HttpPost::kNotImportant))
    return;
  Failed notSent = std::move(unanswered_.back().second);
  unanswered_.pop_back();
  if (notSent) notSent();
}

// Uses its list for this pass without storing it in assets. A file already there counts as done by
// its existence alone; size and checksum are compared just for new downloads.
void DataDownloader::DownloadAssets() {
  RequestList(
      engine::Bind(*this, [](DataDownloader& self, const Assets& list) {
        for (const Asset& asset : list.musics) {
          // A refused name costs its own entry only; the rest of the list is still handled.
          if (!CheckNames(asset)) continue;
          const std::string path = PathOf(asset.GetAssetBundleName());
          engine::Debug::Log(path);
          if (engine::BundleFiles::Exists(path)) {
            engine::Debug::Log("asset " + asset.GetAssetBundleName() + " is downloaded.");
            continue;
          }
          self.Enqueue(asset, nullptr, nullptr, false);
        }
      }),
      nullptr);
}

// With the list at hand, then runs before this returns and its exceptions reach the caller;
// otherwise it waits and runs under Guarded. Three lookups made before the reply share one request
// and are served in order.
void DataDownloader::WithList(std::function<void()> then, Failed failed) {
  if (assets) {
    then();
    return;
  }
  listWaiters_.emplace_back(std::move(then), std::move(failed));
  if (listForAssets_) return;  // one request serves every lookup that waits for it
  // Set before RequestList, which may fail on the spot and clear it; set afterwards, it would stay
  // true and block later list requests.
  listForAssets_ = true;
  RequestList(
      engine::Bind(*this, [](DataDownloader& self, const Assets& list) {
        // Stored before the waiters run, because they read self.assets without testing it.
        self.assets = list;
        self.listForAssets_ = false;
        auto waiting = std::move(self.listWaiters_);
        self.listWaiters_.clear();
        for (auto& [then, failed] : waiting) Guarded("bundle lookup", then);
      }),
      engine::Bind(*this, [](DataDownloader& self) {
        // Cleared before the callbacks, so a waiter that asks again joins a fresh queue and sends
        // a new request.
        self.listForAssets_ = false;
        auto waiting = std::move(self.listWaiters_);
        self.listWaiters_.clear();
        for (auto& [then, failed] : waiting)
          if (failed) Guarded("bundle lookup failure", failed);
      }));
}

void DataDownloader::GetClip(int index, ClipAction action) {
  WithList(
      engine::Bind(*this,
                   [index, action = std::move(action)](DataDownloader& self) {
                     // Can be tested only once the list is there. With 3 entries, 0 to 2 pass; -1
                     // and 3 are logged and the action is not called.
                     if (index < 0 || index >= static_cast<int>(self.assets->musics.size())) {
                       engine::Debug::LogError("no music entry " + std::to_string(index) + " in the bundle list");
                       return;
                     }
                     self.OnAssetBundleLoaded(self.assets->musics[static_cast<std::size_t>(index)], action);
                   }),
      nullptr);
}

void DataDownloader::PlayMusic(int index) { GetClip(index, nullptr); }

// failed goes both to WithList, for a missing list, and into the Lookup, for whatever goes wrong
// after that.
void DataDownloader::GetClipNamed(const std::string& clipName, ClipAction action, std::function<void()> failed) {
  WithList(
      engine::Bind(*this, [clipName, action = std::move(action), failed](DataDownloader& self) {
        const auto& musics = self.assets->musics;
        // Testing the type here keeps such lookups from the exception that Look throws for other
        // types.
        auto it = std::find_if(musics.begin(), musics.end(),
                               [&](const Asset& a) { return a.name == clipName && a.type == "audio"; });
        if (it == musics.end()) {
          engine::Debug::LogWarning("the bundle list has no music " + clipName);
          if (failed) failed();
          return;
        }
        self.Look(Lookup{*it, action, failed});
      }),
      failed);
}

void DataDownloader::OnAssetBundleLoaded(const Asset& asset, ClipAction action) {
  Look(Lookup{asset, std::move(action), nullptr});
}

void DataDownloader::Look(Lookup lookup) {
  const Asset& asset = lookup.asset;
  auto fail = [&lookup] {
    if (lookup.failed) lookup.failed();
  };
  if (!CheckNames(asset)) {
    fail();
    return;
  }
  const std::string bundleName = asset.GetAssetBundleName();
  const std::string path = PathOf(bundleName);

  // 1. A loaded bundle of this name, or of the same bundle in another variant.
  loadedAssetBundle = nullptr;
  for (engine::AssetBundle* b : engine::AssetBundle::GetAllLoadedAssetBundles()) {
    const std::string& n = b->name();
    const std::size_t dot = n.find('.');
    if (dot != std::string::npos ? n.substr(0, dot) == asset.bundle : n == bundleName) {
      loadedAssetBundle = b;
      break;
    }
  }
  engine::Debug::Log(loadedAssetBundle ? "True" : "False");

  // 2. Else the file, else a download and then this again.
  if (!loadedAssetBundle) {
    // Step C once more after a download made for this lookup.
    auto again = [this, &lookup] {
      Lookup next = lookup;
      next.fetched = true;
      return engine::Bind(*this, [next](DataDownloader& self) { self.Look(next); });
    };
    if (engine::BundleFiles::Exists(path)) {
      engine::Debug::Log("file " + path + " found.");
      loadedAssetBundle = LoadChecked(asset, path);
      if (!loadedAssetBundle) {
        // Not a readable bundle: put it aside and fetch it once more.
        if (lookup.fetched || !engine::BundleFiles::MoveAside(path)) {
          engine::Debug::LogError("asset bundle " + bundleName + " cannot be read; giving up on clip " + asset.name);
          fail();
          return;
        }
        engine::Debug::LogWarning("asset bundle file " + path + " is not a readable bundle; moved aside, fetching again");
        Enqueue(asset, again(), lookup.failed, true);
        return;
      }
    } else {
      engine::Debug::Log("file " + path + " not found.");
      if (lookup.fetched) {  // downloaded for this lookup, and gone again
        engine::Debug::LogError("asset bundle " + bundleName + " vanished after its download");
        fail();
        return;
      }
      Enqueue(asset, again(), lookup.failed, false);
      return;
    }
  }

  // 3. Only sound is asked for.
  if (asset.type != "audio") {
    fail();
    throw std::out_of_range("asset " + asset.name + " is of type \"" + asset.type + "\", not \"audio\"");
  }

  // 4. The clip, or (once) the entry's own file read again in place of this bundle.
  engine::ClipRef clip = loadedAssetBundle->LoadAudioClip(asset.name);
  if (!clip) {
    if (lookup.restarts >= 1) {
      engine::Debug::LogError("asset bundle " + loadedAssetBundle->name() + " has no clip " + asset.name);
      fail();
      return;
    }
    ++lookup.restarts;
    loadedAssetBundle->Unload(false);
    loadedAssetBundle = nullptr;
    Look(std::move(lookup));
    return;
  }

  // 5.
  if (lookup.action) lookup.action(clip);
}

void DataDownloader::Enqueue(const Asset& asset, std::function<void()> done, Failed failed, bool replace) {
  const std::string name = asset.GetAssetBundleName();
  // The job in flight stays at the front of jobs_ until it is finished, so it can be found here
  // too.
  auto same = std::find_if(jobs_.begin(), jobs_.end(),
                           [&](const Job& j) { return j.asset.GetAssetBundleName() == name && j.replace == replace; });
  // A later job for a bundle already on its way rides along (not the one in flight when it must
  // replace a file that this job may have written).
  if (same != jobs_.end() && !(replace && same == jobs_.begin() && running_)) {
    // If "winter" is already queued by DownloadAssets, a clip request for it adds its callbacks to
    // that job: one download serves both.
    if (done) same->done.push_back(std::move(done));
    if (failed) same->failed.push_back(std::move(failed));
  } else {
    Job job{asset, {}, {}, replace};
    if (done) job.done.push_back(std::move(done));
    if (failed) job.failed.push_back(std::move(failed));
    jobs_.push_back(std::move(job));
  }
  if (!running_) {
    // Set before the start: if the routine ran to its end at once, setting it afterwards would
    // undo its reset and no later job would start.
    running_ = true;
    StartCoroutine(RunDownloads());
  }
}

std::size_t DataDownloader::downloadedBytes() const { return current_ ? current_->downloadedBytes() : 0; }

long long DataDownloader::expectedBytes() const {
  // The request's own figure comes first, then the list's. downloading_ is tested because
  // listedSize_ keeps the value of the last job.
  if (current_ && current_->expectedBytes() >= 0) return current_->expectedBytes();
  return downloading_.empty() ? -1 : listedSize_;
}

// Step B for each job in turn: never two downloads at once.
engine::Routine DataDownloader::RunDownloads() {
  while (!jobs_.empty()) {
    const Asset asset = jobs_.front().asset;
    const std::string name = asset.GetAssetBundleName();
    const std::string path = PathOf(name);
    bool saved = false;
    if (!jobs_.front().replace && engine::BundleFiles::Exists(path)) {
      saved = true;  // another job saved it meanwhile
    } else {
      const std::string url = BaseUrl() + engine::WebRequest::Escape(name);
      auto request = engine::WebRequest::Get(url);
      engine::Debug::Log(url);
      engine::Debug::Log(name + " downloading...");
      downloading_ = name;
      listedSize_ = asset.size;
      // Lets the progress getters read the request while the routine waits; the pointer is valid
      // only inside this block, which owns the request.
      current_ = request.get();
      request->SendWebRequest();
      co_await request->Wait();
      // Cleared as soon as the wait is over, ahead of the callbacks and the end of the request's
      // life.
      current_ = nullptr;
      downloading_.clear();
      const std::string& body = request->text();
      std::string why;
      // Nothing is written until all the tests pass, so a bad download leaves the file at this
      // path as it was. Length and checksum are tested only when the list gives them.
      if (request->result() != engine::WebRequest::Result::Success) {
        engine::Debug::LogError(request->error());
      } else if (asset.size >= 0 && static_cast<long long>(body.size()) != asset.size) {
        // For example, 998 bytes received against 1000 listed are dropped, even though the request
        // itself succeeded.
        engine::Debug::LogError(name + " download has " + std::to_string(body.size()) + " bytes, the list says " +
                                std::to_string(asset.size) + "; not saved");
      } else if (!asset.sha256.empty() && Lower(asset.sha256) != engine::Sha256Hex(body)) {
        engine::Debug::LogError(name + " download does not match its checksum; not saved");
      } else if (!engine::AssetBundle::Inspect(body, &why)) {
        engine::Debug::LogError(name + " download is not a readable bundle (" + why + "); not saved");
      } else {
        engine::Debug::Log(name + " download complete.");
        // If writing fails, saved stays false and the job's failure callbacks run.
        if (engine::BundleFiles::WriteWhole(path, body)) {
          engine::Debug::Log(name + " saved to data folder.");
          saved = true;
        }
      }
    }
    // Taken out only now, so callbacks added during the wait are included. It leaves the queue
    // before they run, so a callback that enqueues the same bundle gets a new job instead of
    // joining a finished one.
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    if (saved) {
      for (auto& f : job.done) Guarded("bundle follow-up", f);
    } else {
      // The routine does not retry; it tells the waiting lookups and goes on with the next job.
      for (auto& f : job.failed) Guarded("bundle failure", f);
    }
  }
  // There is no wait between finding jobs_ empty and this line, so no job is stranded: the next
  // Enqueue sees false and starts a new routine.
  running_ = false;
}

}  // namespace lumvero
