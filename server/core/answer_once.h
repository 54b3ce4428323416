#pragma once
// Requests that carry a "request_id" are carried out once: the first answer is kept under the id
// in the same transaction as the request's changes, and a repeat of the same request gets that
// answer again and changes nothing.
#include <functional>
#include <string>

#include "server/core/service.h"

namespace service {

// The id a form carries, or empty. Throws BadInput when it is there but not 8..64 characters of
// letters, digits, '-' and '_'.
std::string RequestIdOf(const class Form& form);

// Runs handle once for (requestId, body): handle gets a database whose transactions all join one
// transaction that also records a 200 answer. The same id with another endpoint or body is
// refused with 409. An empty requestId runs handle on db as it is.
Reply AnswerOnce(Database& db, const std::string& requestId, const std::string& endpoint, const std::string& body,
                 std::int64_t now, const std::function<Reply(Database&)>& handle);

// Forgets the answers kept before `before` (seconds since 1970), a batch a transaction; a
// repeat of one of those requests is then carried out again. Several processes may call it at
// once: on PostgreSQL a process that finds another one pruning leaves the rest to it. Returns
// how many answers this call forgot.
std::int64_t PruneAnswers(Database& db, std::int64_t before);

}  // namespace service
