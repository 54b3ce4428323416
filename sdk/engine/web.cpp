/*
 * Sends form POST and GET requests through libcurl, which is opened at run time rather than
 * linked, and drives them from one hook at the start of a frame. A request is built with its own
 * copy of the settings, then sent. Sending either adds an easy handle to the process-wide multi
 * handle or queues a failure. The frame hook turns queued failures and finished transfers into
 * results, so a caller never sees an outcome inside the send call itself. libcurl and the queue
 * hold raw pointers to the request, so its destructor must detach it from both.
 */
#include "sdk/engine/web.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cctype>
#include <type_traits>

#include "sdk/engine/application.h"
#include "sdk/engine/engine.h"
#include "sdk/engine/log.h"

namespace engine {

namespace {
bool IsHttps(const std::string& url) {
  static constexpr char kScheme[] = "https://";
  if (url.size() < sizeof kScheme - 1) return false;
  for (std::size_t i = 0; i + 1 < sizeof kScheme; ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
  return true;
}

// libcurl, loaded when the first transfer starts (a game that never goes online never pays for
// it and its two dozen libraries at start-up): the functions this file calls.
struct Curl {
  // Each pointer takes its type from curl's own header, so calls through this table are checked
  // like direct calls. A new entry here also needs its bind line in LoadCurl, or it stays unset.
  decltype(&curl_global_init) global_init;
  decltype(&curl_version_info) version_info;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_multi_init) multi_init;
  decltype(&curl_multi_add_handle) multi_add_handle;
  decltype(&curl_multi_remove_handle) multi_remove_handle;
  decltype(&curl_multi_poll) multi_poll;
  decltype(&curl_multi_perform) multi_perform;
  decltype(&curl_multi_info_read) multi_info_read;
  decltype(&curl_multi_strerror) multi_strerror;
};

constexpr const char* kCurlLibrary = "libcurl.so.4";

// The loaded library, or null with why it is not there (logged once).
const Curl* LoadCurl(std::string* why) {
  // Must be declared before curl, because the initialiser below writes to it. It keeps the reason
  // so that every later caller gets the same text.
  static std::string failure;
  // The lambda runs once, on the first call, and its outcome is final: after a failed load later
  // calls return null without trying again.
  static const Curl* curl = []() -> const Curl* {
    void* lib = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      const char* error = dlerror();
      failure = std::string(kCurlLibrary) + " could not be loaded (" + (error ? error : "not found") +
                "): web requests fail; install libcurl4";
      Debug::LogError(failure);
      return nullptr;
    }
    auto* c = new Curl();
    bool complete = true;
    // Looks up one symbol and casts it to the type of the field it fills. A single missing name
    // makes the whole library unusable, so no caller has to test individual pointers.
    auto bind = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
      if (!fn) complete = false;
    };
    bind(c->global_init, "curl_global_init");
    bind(c->version_info, "curl_version_info");
    bind(c->easy_init, "curl_easy_init");
    bind(c->easy_cleanup, "curl_easy_cleanup");
    bind(c->easy_setopt, "curl_easy_setopt");
    bind(c->easy_getinfo, "curl_easy_getinfo");
    bind(c->easy_strerror, "curl_easy_strerror");
    bind(c->multi_init, "curl_multi_init");
    bind(c->multi_add_handle, "curl_multi_add_handle");
    bind(c->multi_remove_handle, "curl_multi_remove_handle");
    bind(c->multi_poll, "curl_multi_poll");
    bind(c->multi_perform, "curl_multi_perform");
    bind(c->multi_info_read, "curl_multi_info_read");
    bind(c->multi_strerror, "curl_multi_strerror");
    if (!complete) {
      failure = std::string(kCurlLibrary) + " is too old (a function is missing): web requests fail";
      Debug::LogError(failure);
      delete c;
      return nullptr;
    }
    // Has to come before any other libcurl call; doing it inside the one-time initialiser
    // guarantees that.
    c->global_init(CURL_GLOBAL_DEFAULT);
    return c;
  }();
  if (!curl && why) *why = failure;
  return curl;
}

// The library once loaded; only called where a transfer exists, so it is there.
const Curl& Api() { return *LoadCurl(nullptr); }

// libcurl's certificate folder when it has one on this system, else nullptr.
const char* SystemCaFolder() {
  // The folder is looked up once and kept, so only the first transfer pays for the stat call.
  static const char* folder = [] {
    const curl_version_info_data* info = Api().version_info(CURLVERSION_NOW);
    // capath exists only in newer layouts of this struct. The age test must come first, since
    // reading the field from an older library would go past the end of its data.
    if (!info || info->age < CURLVERSION_SEVENTH || !info->capath) return static_cast<const char*>(nullptr);
    struct stat st {};
    return ::stat(info->capath, &st) == 0 && S_ISDIR(st.st_mode) ? info->capath : nullptr;
  }();
  return folder;
}
}  // namespace

// The one multi handle and the requests it drives; lives for the whole process.
struct WebRequest::Impl {
  // libcurl may write up to CURL_ERROR_SIZE bytes into this buffer. The header gives the array a
  // plain size without including curl, so the match is checked here.
  static_assert(std::tuple_size_v<decltype(transferError_)> >= CURL_ERROR_SIZE);

  // Created by the first transfer and then reused by all later ones. transfers counts the easy
  // handles attached to it: Start adds one, Detach takes one away.
  CURLM* multi = nullptr;
  int transfers = 0;
  bool hooked = false;
  // Requests that fail without a transfer, told in the next frame.
  std::vector<std::pair<WebRequest*, std::string>> failing;

  static Impl& Get() {
    static Impl* impl = new Impl();
    return *impl;
  }

  // Registers Pump with the engine once per process. Without it neither a transfer nor a queued
  // failure would ever reach a result.
  void Hook() {
    if (hooked) return;
    hooked = true;
    Engine::Get().AddFrameStartHook("web", [] { Get().Pump(); });
  }

  // Either leaves r with a live easy handle or puts it in failing with a reason, never both. The
  // result is not set here, so callers see every failure in the same way, through Pump.
  void Start(WebRequest& r) {
    std::string missing;
    const Curl* curl = LoadCurl(&missing);
    if (!curl) {
      failing.emplace_back(&r, missing);
      return;
    }
    if (!multi) multi = curl->multi_init();
    CURL* easy = curl->easy_init();
    if (!easy || !multi) {
      if (easy) curl->easy_cleanup(easy);
      failing.emplace_back(&r, "cannot start a transfer");
      return;
    }
    const WebSettings& s = r.settings_;
    // libcurl copies string options such as the URL and the user agent, so temporaries are fine
    // for those. The pointers to r, its error buffer and its POST body are not copied: they must
    // stay valid and in place until Detach.
    Api().easy_setopt(easy, CURLOPT_URL, r.url_.c_str());
    Api().easy_setopt(easy, CURLOPT_PRIVATE, &r);
    Api().easy_setopt(easy, CURLOPT_ERRORBUFFER, r.transferError_.data());
    Api().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::Receive);
    Api().easy_setopt(easy, CURLOPT_WRITEDATA, &r);
    // Keeps libcurl from using signals for its time-outs, which would otherwise interfere with the
    // rest of the process.
    Api().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    Api().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, s.connectTimeoutSeconds);
    Api().easy_setopt(easy, CURLOPT_TIMEOUT, s.timeoutSeconds);
    // Stops a reply that announces too large a size before its body is read. Receive does its own
    // count for replies that announce none.
    Api().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s.maxBodyBytes));
    Api().easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, s.verifyTls ? 1L : 0L);
    Api().easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, s.verifyTls ? 2L : 0L);
    // The system's certificates from their hashed folder, read as a chain needs them: the whole
    // bundle, parsed again for every connection, costs tens of milliseconds of the frame.
    if (const char* folder = SystemCaFolder()) {
      // Clears the default bundle file; left set, it would be loaded besides the folder and the
      // saving would be lost.
      Api().easy_setopt(easy, CURLOPT_CAINFO, nullptr);
      Api().easy_setopt(easy, CURLOPT_CAPATH, folder);
    }
    if (!s.caFile.empty()) {
      Api().easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &Impl::TrustExtraCertificates);
      Api().easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &r);
    }
    Api().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect never leaves https: from an https address only https is followed.
    Api().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, IsHttps(r.url_) ? "https" : "http,https");
    Api().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    Api().easy_setopt(easy, CURLOPT_MAXREDIRS, 8L);
    Api().easy_setopt(easy, CURLOPT_USERAGENT, ("Lumvero/" + Application::version).c_str());
    if (r.post_) {
      Api().easy_setopt(easy, CURLOPT_POST, 1L);
      // The size is given explicitly, so libcurl does not have to measure the body as a C string.
      Api().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.postBody_.size()));
      Api().easy_setopt(easy, CURLOPT_POSTFIELDS, r.postBody_.c_str());
    } else {
      Api().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    if (CURLMcode rc = Api().multi_add_handle(multi, easy); rc != CURLM_OK) {
      Api().easy_cleanup(easy);
      failing.emplace_back(&r, Api().multi_strerror(rc));
      return;
    }
    // Set only once the multi handle has accepted the transfer, so a non-null easy_ means there is
    // something for Detach to remove.
    r.easy_ = easy;
    ++transfers;
  }

  // Adds the certificates of settings_.caFile to the connection's trust store, beside the
  // system's; an unreadable file adds nothing, so verification then fails as it should.
  static CURLcode TrustExtraCertificates(CURL*, void* sslCtx, void* user) {
    const auto& r = *static_cast<WebRequest*>(user);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslCtx));
    BIO* bio = BIO_new_file(r.settings_.caFile.c_str(), "r");
    if (!store || !bio) {
      // BIO_free accepts null, so this covers both a missing store and a file that did not open.
      BIO_free(bio);
      return CURLE_OK;
    }
    while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
      X509_STORE_add_cert(store, cert);  // a certificate already there is fine
      X509_free(cert);
    }
    BIO_free(bio);
    // The loop ends when PEM reading fails at the end of the file, which leaves an entry in
    // OpenSSL's error queue. It is cleared so that the TLS code running next does not take it for
    // its own error.
    ERR_clear_error();
    return CURLE_OK;
  }

  // Called by libcurl from within Pump for each piece of the body. Returning anything other than
  // the number of bytes offered makes libcurl abort.
  static size_t Receive(char* data, size_t size, size_t count, void* user) {
    auto& r = *static_cast<WebRequest*>(user);
    const size_t n = size * count;
    if (r.body_.size() + n > r.settings_.maxBodyBytes) {
      r.tooLarge_ = true;
      return 0;  // aborts the transfer
    }
    r.body_.append(data, n);
    // The headers have arrived by the first piece of the body, so the length can be asked for now.
    // It stays -1 when the reply gave none.
    if (r.expectedBytes_ < 0 && r.easy_) {
      curl_off_t length = -1;
      if (Api().easy_getinfo(static_cast<CURL*>(r.easy_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
        r.expectedBytes_ = length;
    }
    return n;
  }

  // Ends all ties between r and this object, and can be called in any state, including after
  // completion. The destructor uses it to cancel a running transfer, Pump to release a finished
  // one.
  void Detach(WebRequest& r) {
    if (r.easy_) {
      CURL* easy = static_cast<CURL*>(r.easy_);
      // The easy handle has to leave the multi handle before it is cleaned up.
      Api().multi_remove_handle(multi, easy);
      Api().easy_cleanup(easy);
      r.easy_ = nullptr;
      --transfers;
    }
    failing.erase(std::remove_if(failing.begin(), failing.end(), [&](auto& f) { return f.first == &r; }),
                  failing.end());
  }

  // Runs once per frame: first reports the queued failures, then lets libcurl work on whatever is
  // ready and completes the finished transfers.
  void Pump() {
    auto failed = std::move(failing);
    failing.clear();
    for (auto& [r, why] : failed) {
      r->error_ = why;
      r->result_ = Result::ConnectionError;
    }
    if (transfers == 0) return;
    // The zero time-out makes this return at once, so a frame never waits for the network.
    Api().multi_poll(multi, nullptr, 0, 0, nullptr);
    int running = 0;
    Api().multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* m = Api().multi_info_read(multi, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      WebRequest* r = nullptr;
      Api().easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &r);
      const CURLcode code = m->data.result;
      // Both the result code and the response code are read before Detach, which frees the handle
      // and invalidates the message.
      Api().easy_getinfo(m->easy_handle, CURLINFO_RESPONSE_CODE, &r->responseCode_);
      Detach(*r);  // m is gone from here on
      Complete(*r, code);
    }
  }

  static void Complete(WebRequest& r, CURLcode code) {
    if (code == CURLE_OK) {
      // A reply of 400 or above is a completed transfer with a bad answer: 404 gives "HTTP 404"
      // and ProtocolError, and the body stays readable.
      if (r.responseCode_ >= 400) {
        r.error_ = "HTTP " + std::to_string(r.responseCode_);
        r.result_ = Result::ProtocolError;
      } else {
        r.result_ = Result::Success;
      }
      return;
    }
    // An abort by Receive arrives as a general write error, so tooLarge_ is what tells it apart.
    // The partial body is dropped.
    if (r.tooLarge_ || code == CURLE_FILESIZE_EXCEEDED) {
      r.body_.clear();
      r.error_ = "reply body larger than " + std::to_string(r.settings_.maxBodyBytes) + " bytes";
    } else {
      r.error_ = r.transferError_[0] ? r.transferError_.data() : Api().easy_strerror(code);
    }
    r.result_ = Result::ConnectionError;
  }
};

std::unique_ptr<WebRequest> WebRequest::Post(const std::string& url,
                                             const std::vector<std::pair<std::string, std::string>>& form) {
  // The constructor is private, so std::make_unique cannot be used here.
  std::unique_ptr<WebRequest> r(new WebRequest());
  r->url_ = url;
  r->post_ = true;
  // A copy: later changes to the shared settings do not affect this request.
  r->settings_ = settings();
  // The pairs {"a", "1 2"} and {"b", "x&y"} become "a=1%202&b=x%26y". Escaping both sides keeps a
  // '&' or '=' inside a value from being read as a separator.
  for (const auto& [name, value] : form) {
    if (!r->postBody_.empty()) r->postBody_ += '&';
    r->postBody_ += Escape(name) + '=' + Escape(value);
  }
  return r;
}

std::unique_ptr<WebRequest> WebRequest::Get(const std::string& url) {
  std::unique_ptr<WebRequest> r(new WebRequest());
  r->url_ = url;
  r->settings_ = settings();
  return r;
}

WebRequest::~WebRequest() {
  // A request that was never sent is not known to Impl, so there is nothing to undo.
  if (sent_) Impl::Get().Detach(*this);
}

void WebRequest::SendWebRequest() {
  if (sent_) {
    Debug::LogWarning("web request to " + url_ + " was already sent");
    return;
  }
  // Set before the outcome is known, so a request that failed cannot be sent again either; a retry
  // needs a new object.
  sent_ = true;
  Impl& impl = Impl::Get();
  impl.Hook();
  if (Application::internetReachability() == NetworkReachability::NotReachable) {
    impl.failing.emplace_back(this, "no network");
    return;
  }
  impl.Start(*this);
}

WaitUntil WebRequest::Wait() const {
  // The condition holds a plain pointer to this request. If the request is never sent its result
  // stays InProgress and the wait does not end.
  return WaitUntil([this] { return isDone(); });
}

WebSettings& WebRequest::settings() {
  static WebSettings s;
  return s;
}

std::string WebRequest::Escape(const std::string& value) {
  // Letters, digits and -._~ stay; every other byte is %XX (the form curl_easy_escape makes).
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size() * 3);
  // Taken as unsigned so that bytes above 127 shift to an index from 0 to 15. The two bytes of "é"
  // in UTF-8, C3 and A9, become "%C3%A9".
  for (unsigned char c : value) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

int WebRequest::activeCount() {
  const Impl& impl = Impl::Get();
  // Queued failures count as active until Pump has reported them, so zero means that every request
  // sent and still alive has its result.
  return impl.transfers + static_cast<int>(impl.failing.size());
}

}  // namespace engine
