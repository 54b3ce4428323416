#pragma once
// The names of the settings table's rows that operators write and the service reads.
namespace service::stored {

inline constexpr const char* kNewestVersion = "newest_version";
inline constexpr const char* kForceUpdate = "force_update";  // "1" or "0"
inline constexpr const char* kUpdateMessage = "update_message";
inline constexpr const char* kDonationActive = "donation_active";  // "1" or "0"
inline constexpr const char* kDonationLink = "donation_link";

}  // namespace service::stored
