#pragma once
// A throwaway PostgreSQL cluster for the tests of one test program: made with the Debian
// packages' initdb and pg_ctl in a temporary folder, reachable only on a Unix socket there,
// started on first use and removed when the program ends. When the tests run as root the
// server runs as the "postgres" system user (initdb refuses root).
#include <memory>
#include <string>

#include "tests/support/temp_folder.h"

namespace server_testing {

class PostgresCluster {
 public:
  // The running cluster, or nullptr when PostgreSQL's programs are not installed (why() says so).
  static PostgresCluster* Get();
  static const std::string& why();

  // A fresh, empty database; returns its postgresql:// URL.
  std::string NewDatabase();

  ~PostgresCluster();

 private:
  PostgresCluster() = default;
  bool Start();
  std::unique_ptr<testing_support::TempFolder> temp_;  // removed once the cluster has stopped
  std::string bin_, folder_, socketDir_;
  int databases_ = 0;
  bool started_ = false;
};

}  // namespace server_testing
