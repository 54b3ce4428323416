#pragma once
// The texts the service shows players, in the player's language ("Persian", "Fazari",
// "Azerbaijani", "Turkish", "English"); Persian when the language is absent or unknown.
#include <string>

namespace service {

enum class Text {
  BadRequest,
  UnknownEndpoint,
  TooLarge,
  NotRegistered,
  InviteAccepted,
  InviteUnknown,
  InviteOwnCode,
  InviteAlreadyUsed,
  DailyRewardPaid,
  DailyRewardTaken,
  NoVideoLeft,
  RateThanks,
  ReportThanks,
  ProfileSaved,
  ActionSettled,
  TransferAccepted,
  TransferWrong,
  TransferOwnCode,
  TransferTooManyTries,
  DailySolved,
  DailyAlreadySolved,
  DailyWrongAnswer,
  DailyNotToday,
  DailyNoRiddle,
  ServiceError,
};

std::string Message(Text text, const std::string& language);

}  // namespace service
