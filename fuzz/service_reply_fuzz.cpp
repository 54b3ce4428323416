// Fuzzes the service's replies: any bytes, read as every reply record the game reads, must give
// a record or none, never a crash; the shape check that guards the handlers must agree with a
// real parse's nesting, and a record read through a worker's parse must equal a direct read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/audio/data_downloader.h"
#include "game/service/base_response.h"
#include "game/service/http_post.h"
#include "game/service/leader_board_manager.h"
#include "game/service/progress_transfer.h"
#include "game/service/server.h"
#include "game/service/server_response.h"
#include "sdk/engine/json.h"
#include "sdk/engine/core/log.h"

namespace {

using namespace lumvero;

template <class R>
void Read(const std::string& text) {
  if (auto record = engine::ReadRecord<R>(text)) (void)record->message;
}

template <class R>
void ReadPlain(const std::string& text) {
  (void)engine::ReadRecord<R>(text);
}

int Depth(const engine::Json& j) {
  int deepest = 0;
  if (j.is_structured())
    for (const auto& item : j) deepest = std::max(deepest, Depth(item));
  return j.is_structured() ? deepest + 1 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Debug::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const bool readable = HttpPost::IsReadableReply(text);
  if (readable) {
    Read<BaseResponse>(text);
    Read<Server::PersonalInformation>(text);
    Read<ServerResponse>(text);
    Read<ServerResponse::CheckVersion>(text);
    Read<ServerResponse::NewInvitationResponse>(text);
    Read<ServerResponse::CheckInvitationResponse>(text);
    Read<ServerResponse::CheckDailyReward>(text);
    Read<ServerResponse::RegisterResponse>(text);
    Read<ServerResponse::CheckCost>(text);
    Read<ServerResponse::CheckPrize>(text);
    Read<ServerResponse::Synchronize>(text);
    Read<ServerResponse::VideoAds>(text);
    Read<ServerResponse::DonationSetting>(text);
    Read<ProgressTransfer::TransferCode>(text);
    ReadPlain<LeaderBoardResponse>(text);
    (void)DataDownloader::Assets::Parse(text);
  }
  // A text the check lets through never nests deeper than its bound.
  if (auto j = engine::ParseJson(text); j && readable && Depth(*j) > HttpPost::kMaxReplyDepth) std::abort();

  // The worker's document, handed to a handler, reads as the handler's own parse would.
  auto direct = engine::ReadRecord<ServerResponse>(text);
  engine::BackgroundParse parse(text);
  while (!parse.ready()) {
  }
  const ServiceReply handed(text, parse.Take());
  auto viaWorker = handed.Record<ServerResponse>();
  if (direct.has_value() != viaWorker.has_value()) std::abort();
  if (direct && (direct->message != viaWorker->message || direct->status != viaWorker->status ||
                 direct->synchronize_response.money != viaWorker->synchronize_response.money))
    std::abort();
  return 0;
}
