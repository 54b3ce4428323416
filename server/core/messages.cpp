#include "server/core/messages.h"

#include <map>

namespace service {
namespace {

struct Texts {
  const char* persian;
  const char* turkish;
  const char* english;
};

const std::map<Text, Texts>& Table() {
  static const std::map<Text, Texts> table = {
      {Text::BadRequest, {"درخواست نادرست است.", "İstek geçersiz.", "The request is not valid."}},
      {Text::UnknownEndpoint, {"این درخواست شناخته نشد.", "Bu istek tanınmadı.", "Unknown request."}},
      {Text::TooLarge, {"درخواست بیش از اندازه بزرگ است.", "İstek çok büyük.", "The request is too large."}},
      {Text::NotRegistered, {"این دستگاه هنوز ثبت نشده است.", "Bu cihaz henüz kayıtlı değil.",
                             "This device is not registered yet."}},
      {Text::InviteAccepted, {"کد دعوت دوستتان پذیرفته شد؛ سکه‌های هدیه مال شماست.",
                              "Arkadaşınızın davet kodu kabul edildi; hediye altınlar sizin.",
                              "Your friend's code was accepted; the gift coins are yours."}},
      {Text::InviteUnknown, {"چنین کد دعوتی وجود ندارد.", "Böyle bir davet kodu yok.", "There is no such invitation code."}},
      {Text::InviteOwnCode, {"نمی‌توانید کد دعوت خودتان را وارد کنید.", "Kendi davet kodunuzu giremezsiniz.",
                             "You cannot use your own invitation code."}},
      {Text::InviteAlreadyUsed, {"شما پیش از این یک کد دعوت وارد کرده‌اید.", "Daha önce bir davet kodu girdiniz.",
                                 "You have already used an invitation code."}},
      {Text::DailyRewardPaid, {"جایزهٔ امروزتان را گرفتید.", "Bugünkü ödülünüzü aldınız.", "Here is today's reward."}},
      {Text::DailyRewardTaken, {"جایزهٔ امروز را گرفته‌اید؛ فردا دوباره سر بزنید.",
                                "Bugünün ödülünü zaten aldınız; yarın yine gelin.",
                                "You already took today's reward; come back tomorrow."}},
      {Text::NoVideoLeft, {"ویدیوهای امروزتان تمام شده است؛ فردا دوباره امتحان کنید.",
                           "Bugünkü videolarınız bitti; yarın yine deneyin.",
                           "No more videos today; try again tomorrow."}},
      {Text::RateThanks, {"از امتیازی که دادید سپاسگزاریم.", "Puanınız için teşekkürler.", "Thank you for rating."}},
      {Text::ReportThanks, {"پیامتان رسید؛ سپاسگزاریم.", "Mesajınız ulaştı; teşekkürler.",
                            "Your message has arrived; thank you."}},
      {Text::ProfileSaved, {"اطلاعاتتان ذخیره شد.", "Bilgileriniz kaydedildi.", "Your details are saved."}},
      {Text::ActionSettled, {"این مورد پیش از این انجام شده است.", "Bu işlem zaten yapıldı.",
                             "This has already been settled."}},
      {Text::TransferAccepted, {"کد انتقال پذیرفته شد؛ پیشرفت بازی‌تان به این دستگاه می‌آید.",
                                "Aktarım kodu kabul edildi; ilerlemeniz bu cihaza geliyor.",
                                "The transfer code was accepted; your progress is coming to this device."}},
      {Text::TransferWrong, {"این کد انتقال درست نیست یا از اعتبار افتاده است.",
                             "Bu aktarım kodu yanlış ya da süresi geçmiş.",
                             "This transfer code is wrong or has expired."}},
      {Text::TransferOwnCode, {"این کد انتقال مال همین دستگاه است.", "Bu aktarım kodu bu cihazın kendi kodu.",
                               "This transfer code belongs to this device."}},
      {Text::TransferTooManyTries, {"تلاش‌های نادرست زیادی شد؛ چند دقیقهٔ دیگر دوباره امتحان کنید.",
                                    "Çok fazla yanlış deneme; birkaç dakika sonra yine deneyin.",
                                    "Too many wrong tries; try again in a few minutes."}},
      {Text::DailySolved, {"چیستان امروز را حل کردید!", "Bugünün bilmecesini çözdünüz!", "You solved today's riddle!"}},
      {Text::DailyAlreadySolved, {"چیستان امروز را پیش از این حل کرده‌اید؛ فردا چیستان تازه‌ای می‌آید.",
                                  "Bugünün bilmecesini zaten çözdünüz; yarın yenisi geliyor.",
                                  "You already solved today's riddle; a new one comes tomorrow."}},
      {Text::DailyWrongAnswer, {"این پاسخ چیستان امروز نیست.", "Bu, bugünün bilmecesinin cevabı değil.",
                                "That is not the answer to today's riddle."}},
      {Text::DailyNotToday, {"این چیستان دیگر چیستان امروز نیست.", "Bu bilmece artık bugünün bilmecesi değil.",
                             "This riddle is no longer today's riddle."}},
      {Text::DailyNoRiddle, {"امروز چیستانی نیست.", "Bugün bilmece yok.", "There is no riddle today."}},
      {Text::ServiceError, {"خطایی در سرویس رخ داد؛ بعداً دوباره امتحان کنید.",
                            "Serviste bir hata oldu; sonra yine deneyin.",
                            "The service had a problem; try again later."}},
  };
  return table;
}

}  // namespace

std::string Message(Text text, const std::string& language) {
  const Texts& t = Table().at(text);
  if (language == "English") return t.english;
  if (language == "Turkish") return t.turkish;
  return t.persian;  // Persian, Fazari and Azerbaijani players read the Persian text
}

}  // namespace service
