#include "server/core/service.h"

#include "server/core/handlers.h"

namespace service {
namespace {

const std::map<std::string, Handler>& Table() {
  static const std::map<std::string, Handler> table = [] {
    std::map<std::string, Handler> t;
    AddDeviceHandlers(t);
    AddRewardHandlers(t);
    AddReportHandlers(t);
    AddLeaderboardHandlers(t);
    AddTransferHandlers(t);
    AddBundleHandlers(t);
    return t;
  }();
  return table;
}

// Parses the body again because callers may be refusing that very body; when it is malformed the
// language is left empty rather than throwing a second time.
std::string LanguageOf(const std::string& body) {
  try {
    return Form::Parse(body).OptionalText("language", 32);
  } catch (const BadInput&) {
    return "";
  }
}

}  // namespace

Json Base(bool status, const std::string& message) { return Json{{"status", status}, {"message", message}}; }

bool IsRegistered(Connection& c, const std::string& uniqueId) {
  return !c.Exec("SELECT 1 FROM devices WHERE unique_id = $1", {uniqueId}).rows.empty();
}

Service::Service(Database& db, Settings settings, Clock clock)
    : db_(db), settings_(settings), clock_(std::move(clock)) {}

bool Service::IsEndpoint(const std::string& endpoint) { return Table().count(endpoint) != 0; }

std::string Service::RefusalBody(int httpStatus, const std::string& language) {
  // Other 4xx codes, such as the 415 for a wrong content type, share the BadRequest text.
  Text text = httpStatus == 404 ? Text::UnknownEndpoint
              : httpStatus == 413 ? Text::TooLarge
              : httpStatus >= 500 ? Text::ServiceError
                                  : Text::BadRequest;
  return Base(false, Message(text, language)).dump();
}

Reply Service::Handle(const std::string& endpoint, const std::string& body, const std::string& peer) {
  auto handler = Table().find(endpoint);
  if (handler == Table().end())
    return {404, RefusalBody(404, LanguageOf(body)), "unknown endpoint " + endpoint.substr(0, 64)};
  try {
    Form form = Form::Parse(body);
    // The clock is read once per request, so all the times a handler stores or compares agree.
    Context context{db_, settings_, form, clock_.Now(), form.OptionalText("language", 32), peer};
    // Texts are checked as UTF-8 on the way in; a bad byte that slipped into the database anyway
    // is replaced rather than failing every reply.
    return {200, handler->second(context).dump(-1, ' ', false, Json::error_handler_t::replace), ""};
  } catch (const BadInput& e) {
    // Catches bad fields found by the handler as well as a body that does not parse.
    return {400, RefusalBody(400, LanguageOf(body)), endpoint + ": " + e.what()};
  } catch (const std::exception& e) {
    return {500, RefusalBody(500, LanguageOf(body)), endpoint + ": " + e.what()};
  }
}

}  // namespace service
