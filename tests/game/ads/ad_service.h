#pragma once
// AdService: the scripted game service for the advertising tests. "HasVideoAdvertise" answers
// with the reply the test sets (an empty reply: HTTP 500, so the callback never runs);
// everything else gets {"status":true,"message":""}.
#include <string>

#include "tests/support/scripted_server.h"

namespace lumvero::testing {

class AdService : public testing_support::ScriptedServer {
 public:
  AdService() { SetHasVideoReply(R"({"status":true,"message":"","remained":4})"); }

  void SetHasVideoReply(const std::string& reply) {
    Script("HasVideoAdvertise", reply.empty() ? testing_support::Reply{500, ""} : testing_support::Reply{200, reply});
  }
  // How many forms went to the endpoint; with a type, how many "AddUserAdvertiseActivity" of it.
  int Count(const std::string& endpoint, const std::string& type = "") const {
    return type.empty() ? ScriptedServer::Count(endpoint) : ScriptedServer::Count(endpoint, "type", type);
  }
};

}  // namespace lumvero::testing
