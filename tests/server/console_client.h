#pragma once
// ConsoleService: the real lumvero-service with its operators' console on a second address; and
// ConsoleClient, a test's HTTPS client for the console that keeps its session cookie as a
// browser would.
#include <httplib.h>

#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/server/service_client.h"
#include "tests/support/service_process.h"
#include "tests/support/temp_folder.h"

namespace server_testing {

class ConsoleService {
 public:
  // database: a PostgreSQL URL, or empty for an SQLite file of the service's own.
  explicit ConsoleService(const std::string& database = "") : service(Options(ports_, database)) {
    std::ifstream in((ports_.path() / "console-port").string());
    in >> consolePort;
  }

  // Adds an operator with a password through the admin command; true when both steps worked.
  bool AddOperator(const std::string& name, const std::string& role, const std::string& password) const {
    return service.Admin("operator", "add", name, "--role", role).exitCode == 0 &&
           service.AdminWithInput(password + "\n", {"operator", "password", name}).exitCode == 0;
  }

  testing_support::TempFolder ports_{"lumvero-console"};
  testing_support::ServiceProcess service;
  int consolePort = 0;

 private:
  static testing_support::ServiceProcess::Options Options(const testing_support::TempFolder& folder,
                                                          const std::string& database) {
    testing_support::ServiceProcess::Options o;
    o.database = database;
    o.extraArgs = {"--console-listen", "127.0.0.1:0", "--console-port-file", (folder.path() / "console-port").string()};
    return o;
  }
};

struct Page {
  int status = 0;  // 0: the exchange failed
  std::string body, location, setCookie;
};

class ConsoleClient {
 public:
  ConsoleClient(const testing_support::ServiceProcess& service, int port) : client_("127.0.0.1", port) {
    client_.set_ca_cert_path(service.caFile().c_str());
    client_.enable_server_certificate_verification(true);
    client_.set_read_timeout(20);
  }

  Page Get(const std::string& path) { return Keep(client_.Get(path.c_str(), Headers())); }
  Page Post(const std::string& path, const Fields& fields) {
    return Keep(client_.Post(path.c_str(), Headers(), FormBody(fields), "application/x-www-form-urlencoded"));
  }

  // Opens the sign-in form and posts it.
  Page SignIn(const std::string& name, const std::string& password) {
    Get("/signin");
    return Post("/signin", {{"csrf", csrf()}, {"name", name}, {"password", password}});
  }

  // The form token of the last page that had a form.
  const std::string& csrf() const { return csrf_; }
  std::string cookie;  // the session id the client sends

 private:
  httplib::Headers Headers() const {
    httplib::Headers h;
    if (!cookie.empty()) h.emplace("Cookie", "__Host-lumvero_console=" + cookie);
    return h;
  }

  Page Keep(const httplib::Result& r) {
    Page p;
    if (!r) return p;
    p.status = r->status;
    p.body = r->body;
    p.location = r->get_header_value("Location");
    p.setCookie = r->get_header_value("Set-Cookie");
    std::smatch m;
    if (std::regex_search(p.setCookie, m, std::regex("^__Host-lumvero_console=([^;]*)"))) cookie = m[1];
    if (std::regex_search(p.body, m, std::regex("name=\"csrf\" value=\"([A-Z0-9]+)\""))) csrf_ = m[1];
    return p;
  }

  httplib::SSLClient client_;
  std::string csrf_;
};

}  // namespace server_testing
