#pragma once
// The console's pages and changes, each a function of one visit by a signed-in operator.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "server/console/html.h"
#include "server/console/sessions.h"
#include "server/core/form.h"
#include "server/http/metrics.h"
#include "server/storage/database.h"

namespace service::console {

struct Visit {
  Database& db;
  const Metrics& metrics;
  const Form& query;  // the target's query string
  const Form& form;   // a POST's fields (empty for GET)
  const SessionInfo& session;
  std::int64_t now;

  Viewer viewer() const { return {session.operatorName, RoleName(session.role), session.role == Role::Admin}; }
  bool Can(Role least) const { return static_cast<int>(session.role) >= static_cast<int>(least); }
  std::string Render(const std::string& title, const std::string& body) const {
    return Page(title, viewer(), session.csrf, body);
  }
};

struct Answer {
  Answer(int status, std::string html, std::string location = "")
      : status(status), html(std::move(html)), location(std::move(location)) {}
  int status;
  std::string html;      // the page, or empty with location
  std::string location;  // a redirect (303) after a change
};

// GET pages.
Answer Dashboard(const Visit& v);
Answer FindPlayers(const Visit& v);
Answer PlayerPage(const Visit& v);
Answer Leaderboards(const Visit& v);
Answer SettingsPage(const Visit& v);
Answer DailyPage(const Visit& v);
Answer BundlesPage(const Visit& v);
Answer AuditPage(const Visit& v);
Answer OperatorsPage(const Visit& v);

// POST changes (the role and the form token are checked before).
Answer GrantAction(const Visit& v);
Answer SaveVersion(const Visit& v);
Answer SaveDonation(const Visit& v);
Answer ScheduleDailyPost(const Visit& v);
Answer AddOperatorPost(const Visit& v);
Answer ChangeOperatorPost(const Visit& v);
Answer RemoveOperatorPost(const Visit& v);

// A page that says what was refused.
Answer Refused(const Visit& v, int status, const std::string& why);

}  // namespace service::console
