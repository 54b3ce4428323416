#pragma once
// A test's HTTPS client for the service: posts forms and parses the JSON replies.
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "tests/server/percent_encoding.h"
#include "tests/support/service_process.h"

namespace server_testing {

struct Answer {
  int status = 0;  // HTTP status; 0 when the exchange failed
  nlohmann::json body;
  std::string text;
};

class ServiceClient {
 public:
  explicit ServiceClient(const testing_support::ServiceProcess& service)
      : client_("127.0.0.1", service.port()) {
    // The service's certificate is checked against its own CA file, so the tests exercise real
    // verification instead of switching it off.
    client_.set_ca_cert_path(service.caFile().c_str());
    client_.enable_server_certificate_verification(true);
    client_.set_read_timeout(10);
  }

  Answer Post(const std::string& endpoint, const Fields& fields) { return PostRaw(endpoint, FormBody(fields)); }

  Answer PostRaw(const std::string& endpoint, const std::string& body,
                 const std::string& type = "application/x-www-form-urlencoded") {
    return Read(client_.Post(("/apps/Lumvero.php/Service/" + endpoint).c_str(), body, type.c_str()));
  }

  Answer Get(const std::string& path) { return Read(client_.Get(path.c_str())); }

 private:
  static Answer Read(const httplib::Result& r) {
    Answer a;
    if (!r) return a;
    a.status = r->status;
    a.text = r->body;
    // Parsing without exceptions turns a reply that is not JSON, such as a bundle, into a
    // discarded value; the raw bytes stay in text.
    a.body = nlohmann::json::parse(r->body, nullptr, false);
    return a;
  }

  httplib::SSLClient client_;
};

}  // namespace server_testing
