// The yardstick: cpp-httplib over TLS with the service's settings (64 workers, keep-alive),
// answering every form POST with one constant JSON reply.
//   bare_httplib_server CERT KEY PORT_FILE
#include <httplib.h>
#include <signal.h>

#include <fstream>
#include <iostream>
#include <thread>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: bare_httplib_server CERT KEY PORT_FILE\n";
    return 2;
  }
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  httplib::SSLServer server(argv[1], argv[2]);
  if (!server.is_valid()) return 1;
  server.new_task_queue = [] { return new httplib::ThreadPool(64); };
  server.set_payload_max_length(65536);
  server.set_tcp_nodelay(true);
  server.set_keep_alive_max_count(10000);
  server.set_keep_alive_timeout(2);
  server.set_read_timeout(10);
  server.set_write_timeout(10);
  // As long as a Synchronize reply with nothing pending, so that both send the same bytes.
  const std::string reply =
      R"({"check_daily_reward_response":{"coins":25,"message":"","status":true},"check_prize_response":)"
      R"({"action_id":0,"coins":0,"message":"","status":false},"check_reprimand_response":{"action_id":0,)"
      R"("coins":0,"message":"","status":false},"check_version_response":{"force_update":false,"message":"",)"
      R"("status":false,"version_code":0.0},"donation_setting":{"active":false,"link":"","message":"",)"
      R"("status":false},"invite_response":{"coins":0,"message":"","person_count":0,"status":false},)"
      R"("message":"","status":true,"synchronize_response":{"action_id":0,"level_reached":0,"message":"",)"
      R"("money":0,"status":false}})";
  server.Post(R"(/apps/Lumvero\.php/Service/([^/]*))", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(reply, "application/json; charset=utf-8");
  });
  int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) return 1;
  std::ofstream(argv[3]) << port << "\n";
  std::thread([&server, set] {
    int signal = 0;
    sigwait(&set, &signal);
    server.stop();
  }).detach();
  server.listen_after_bind();
  return 0;
}
