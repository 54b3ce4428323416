// Moving progress to another device: a one-time code issued to the old device, redeemed on
// the new one, which then receives a progress offer of the old device's level and coins.
// Codes are kept only as their SHA-256.
#include <algorithm>
#include <cctype>

#include "server/core/handlers.h"
#include "server/core/random.h"

namespace service {
namespace {

constexpr std::int64_t kCodeLifetime = 24 * 60 * 60;
constexpr std::int64_t kTryWindow = 10 * 60;
constexpr std::int64_t kTriesPerWindow = 5;
// Device ids are the client's own choice, so wrong tries are also counted per address; its
// limit is higher, for players who share one address. The two kinds of key have prefixes of
// their own, so that no device id can name an address's count.
constexpr std::int64_t kTriesPerAddressWindow = 50;

std::int64_t RecentTries(Connection& c, const std::string& key, std::int64_t since) {
  return c.Exec("SELECT COUNT(*) FROM transfer_tries WHERE unique_id = $1 AND at > $2", {key, since}).rows[0].Int(0);
}

void CountWrongTry(Connection& c, const std::string& key, std::int64_t now) {
  c.Exec("DELETE FROM transfer_tries WHERE unique_id = $1 AND at <= $2", {key, now - kTryWindow});
  c.Exec("INSERT INTO transfer_tries (unique_id, at) VALUES ($1, $2)", {key, now});
}

// "abcd-efgh", "ABCDEFGH" and " ABCD EFGH " name the same code.
std::string CanonicalCode(const std::string& typed) {
  std::string code;
  for (unsigned char ch : typed)
    if (std::isalnum(ch)) code += static_cast<char>(std::toupper(ch));
  return code;
}

Json NewTransferCode(Context& x) {
  const std::string id = x.form.UniqueId();
  const std::string raw = RandomCode(8);
  // Serializable: of codes asked for at once, only the one issued last stays valid.
  return x.db.Serializable([&](Connection& c) {
    if (!IsRegistered(c, id)) return Base(false, x.Say(Text::NotRegistered));
    c.Exec("DELETE FROM transfer_codes WHERE unique_id = $1 AND used_by IS NULL", {id});
    c.Exec("INSERT INTO transfer_codes (code_hash, unique_id, expires_at) VALUES ($1, $2, $3)",
           {Sha256Hex(raw), id, x.now + kCodeLifetime});
    Json r = Base(true);
    r["code"] = raw.substr(0, 4) + "-" + raw.substr(4);
    return r;
  });
}

Json UseTransferCode(Context& x) {
  const std::string id = x.form.UniqueId();
  const std::string code = CanonicalCode(x.form.Text("code", 64));
  const std::string device = "device:" + id, address = x.peer.empty() ? "" : "address:" + x.peer;
  // Serializable: the count of recent tries and the try it lets through are one step, so
  // guesses sent at once, to any of the service's processes, cannot pass the limits.
  return x.db.Serializable([&](Connection& c) {
    if (!IsRegistered(c, id)) return Base(false, x.Say(Text::NotRegistered));
    if (RecentTries(c, device, x.now - kTryWindow) >= kTriesPerWindow ||
        (!address.empty() && RecentTries(c, address, x.now - kTryWindow) >= kTriesPerAddressWindow))
      return Base(false, x.Say(Text::TransferTooManyTries));
    auto found = c.Exec("SELECT unique_id FROM transfer_codes WHERE code_hash = $1 AND used_by IS NULL AND expires_at > $2",
                        {Sha256Hex(code), x.now});
    if (found.rows.empty()) {
      CountWrongTry(c, device, x.now);
      if (!address.empty()) CountWrongTry(c, address, x.now);
      return Base(false, x.Say(Text::TransferWrong));
    }
    const std::string oldId = found.rows[0].Text(0);
    if (oldId == id) return Base(false, x.Say(Text::TransferOwnCode));
    // Two devices racing for one code: only the first UPDATE takes it.
    if (c.Exec("UPDATE transfer_codes SET used_by = $2 WHERE code_hash = $1 AND used_by IS NULL", {Sha256Hex(code), id})
            .affected != 1)
      return Base(false, x.Say(Text::TransferWrong));
    auto progress = c.Exec("SELECT level_reached, money FROM devices WHERE unique_id = $1", {oldId});
    c.Exec("INSERT INTO actions (action_id, unique_id, kind, level_reached, money, created_at)"
           " VALUES ($1, $2, 'offer', $3, $4, $5)",
           {RandomActionId(), id, progress.rows.at(0).Int(0), progress.rows.at(0).Int(1), x.now});
    return Base(true, x.Say(Text::TransferAccepted));
  });
}

}  // namespace

void AddTransferHandlers(std::map<std::string, Handler>& t) {
  t["NewTransferCode"] = NewTransferCode;
  t["UseTransferCode"] = UseTransferCode;
}

}  // namespace service
