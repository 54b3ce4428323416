#include "server/core/messages.h"

#include <map>

namespace service {
namespace {

struct Texts {
  const char* persian;
  const char* fazari;  // Azerbaijani in Persian script
  const char* azerbaijani;
  const char* turkish;
  const char* english;
};

const std::map<Text, Texts>& Table() {
  static const std::map<Text, Texts> table = {
      {Text::BadRequest,
       {"درخواست نادرست است.", "ایستک دوزگون دئییل.", "Sorğu düzgün deyil.", "İstek geçersiz.",
        "The request is not valid."}},
      {Text::UnknownEndpoint,
       {"این درخواست شناخته نشد.", "بو ایستک تانینمادی.", "Bu sorğu tanınmadı.", "Bu istek tanınmadı.",
        "Unknown request."}},
      {Text::TooLarge,
       {"درخواست بیش از اندازه بزرگ است.", "ایستک چوخ بؤیوکدور.", "Sorğu çox böyükdür.", "İstek çok büyük.",
        "The request is too large."}},
      {Text::NotRegistered,
       {"این دستگاه هنوز ثبت نشده است.", "بو جیهاز هله قئیده آلینمائیب.", "Bu cihaz hələ qeydiyyatdan keçməyib.",
        "Bu cihaz henüz kayıtlı değil.", "This device is not registered yet."}},
      {Text::InviteAccepted,
       {"کد دعوت دوستتان پذیرفته شد؛ سکه‌های هدیه مال شماست.",
        "دوستونوزون دعوت کودو قبول اولوندو؛ هدیه سیکه‌لر سیزیندیر.",
        "Dostunuzun dəvət kodu qəbul olundu; hədiyyə sikkələr sizindir.",
        "Arkadaşınızın davet kodu kabul edildi; hediye jetonlar sizin.",
        "Your friend's code was accepted; the gift coins are yours."}},
      {Text::InviteUnknown,
       {"چنین کد دعوتی وجود ندارد.", "بئله بیر دعوت کودو یوخدور.", "Belə bir dəvət kodu yoxdur.",
        "Böyle bir davet kodu yok.", "There is no such invitation code."}},
      {Text::InviteOwnCode,
       {"نمی‌توانید کد دعوت خودتان را وارد کنید.",
        "اؤز دعوت کودونوزو یازا بیلمزسینیز.", "Öz dəvət kodunuzu yaza bilməzsiniz.",
        "Kendi davet kodunuzu giremezsiniz.", "You cannot use your own invitation code."}},
      {Text::InviteAlreadyUsed,
       {"شما پیش از این یک کد دعوت وارد کرده‌اید.",
        "سیز داها اؤنجه بیر دعوت کودو یازمیسینیز.", "Siz daha əvvəl bir dəvət kodu yazmısınız.",
        "Daha önce bir davet kodu girdiniz.", "You have already used an invitation code."}},
      {Text::DailyRewardPaid,
       {"جایزهٔ امروزتان را گرفتید.", "بوگونکو هدیه‌نیزی آلدینیز.",
        "Bugünkü hədiyyənizi aldınız.", "Bugünkü ödülünüzü aldınız.", "Here is today's reward."}},
      {Text::DailyRewardTaken,
       {"جایزهٔ امروز را گرفته‌اید؛ فردا دوباره سر بزنید.",
        "بوگونکو هدیه‌نی آلمیسینیز؛ صاباح یئنه گلین.",
        "Bugünkü hədiyyəni almısınız; sabah yenə gəlin.", "Bugünün ödülünü zaten aldınız; yarın yine gelin.",
        "You already took today's reward; come back tomorrow."}},
      {Text::NoVideoLeft,
       {"ویدیوهای امروزتان تمام شده است؛ فردا دوباره امتحان کنید.",
        "بوگونکو ویدیولارینیز قورتاریب؛ صاباح یئنه یوخلایین.", "Bugünkü videolarınız bitib; sabah yenə yoxlayın.",
        "Bugünkü videolarınız bitti; yarın yine deneyin.", "No more videos today; try again tomorrow."}},
      {Text::RateThanks,
       {"از امتیازی که دادید سپاسگزاریم.", "وئردیگینیز بال اوچون ساغ اولون.", "Verdiyiniz qiymət üçün sağ olun.",
        "Puanınız için teşekkürler.", "Thank you for rating."}},
      {Text::ReportThanks,
       {"پیامتان رسید؛ سپاسگزاریم.", "مئساژینیز چاتدی؛ ساغ اولون.", "Mesajınız çatdı; sağ olun.",
        "Mesajınız ulaştı; teşekkürler.", "Your message has arrived; thank you."}},
      {Text::ProfileSaved,
       {"اطلاعاتتان ذخیره شد.", "بیلگیلرینیز ساخلاندی.", "Məlumatlarınız saxlanıldı.", "Bilgileriniz kaydedildi.",
        "Your details are saved."}},
      {Text::ActionSettled,
       {"این مورد پیش از این انجام شده است.", "بو ایش داها اؤنجه گؤرولوب.", "Bu iş daha əvvəl görülüb.",
        "Bu işlem zaten yapıldı.", "This has already been settled."}},
      {Text::TransferAccepted,
       {"کد انتقال پذیرفته شد؛ پیشرفت بازی‌تان به این دستگاه "
        "می‌آید.",
        "کؤچورمه کودو قبول اولوندو؛ ایره‌لیله‌مه‌نیز بو جیهازا "
        "گلیر.",
        "Köçürmə kodu qəbul olundu; irəliləyişiniz bu cihaza gəlir.",
        "Aktarım kodu kabul edildi; ilerlemeniz bu cihaza geliyor.",
        "The transfer code was accepted; your progress is coming to this device."}},
      {Text::TransferWrong,
       {"این کد انتقال درست نیست یا از اعتبار افتاده است.", "بو کؤچورمه کودو یانلیشدیر یا واختی کئچیب.",
        "Bu köçürmə kodu səhvdir və ya vaxtı keçib.", "Bu aktarım kodu yanlış ya da süresi geçmiş.",
        "This transfer code is wrong or has expired."}},
      {Text::TransferOwnCode,
       {"این کد انتقال مال همین دستگاه است.", "بو کؤچورمه کودو ائله بو جیهازینکیدیر.",
        "Bu köçürmə kodu elə bu cihazınkıdır.", "Bu aktarım kodu bu cihazın kendi kodu.",
        "This transfer code belongs to this device."}},
      {Text::TransferTooManyTries,
       {"تلاش‌های نادرست زیادی شد؛ چند دقیقهٔ دیگر دوباره امتحان "
        "کنید.",
        "چوخ یانلیش جهد اولدو؛ بیر نئچه دقیقه سونرا یئنه یوخلایین.",
        "Çox səhv cəhd oldu; bir neçə dəqiqədən sonra yenə yoxlayın.",
        "Çok fazla yanlış deneme; birkaç dakika sonra yine deneyin.",
        "Too many wrong tries; try again in a few minutes."}},
      {Text::ServiceError,
       {"خطایی در سرویس رخ داد؛ بعداً دوباره امتحان کنید.", "سرویسده بیر خطا اولدو؛ سونرا یئنه یوخلایین.",
        "Servisdə bir xəta oldu; sonra yenə yoxlayın.", "Serviste bir hata oldu; sonra yine deneyin.",
        "The service had a problem; try again later."}},
  };
  return table;
}

}  // namespace

std::string Message(Text text, const std::string& language) {
  const Texts& t = Table().at(text);
  if (language == "English") return t.english;
  if (language == "Turkish") return t.turkish;
  if (language == "Azerbaijani") return t.azerbaijani;
  if (language == "Fazari") return t.fazari;
  return t.persian;
}

}  // namespace service
