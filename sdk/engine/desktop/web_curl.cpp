#include <curl/curl.h>
#include <dlfcn.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <sys/stat.h>

#include <array>
#include <cctype>
#include <type_traits>

#include "sdk/engine/application.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/web_transport.h"

// The desktop's transport: libcurl's multi interface, polled once per frame.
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
  static std::string failure;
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
  static const char* folder = [] {
    const curl_version_info_data* info = Api().version_info(CURLVERSION_NOW);
    if (!info || info->age < CURLVERSION_SEVENTH || !info->capath) return static_cast<const char*>(nullptr);
    struct stat st {};
    return ::stat(info->capath, &st) == 0 && S_ISDIR(st.st_mode) ? info->capath : nullptr;
  }();
  return folder;
}

// One transfer: curl's handle and its own words on a failure.
struct CurlTransfer {
  CURL* easy = nullptr;
  std::array<char, CURL_ERROR_SIZE> error{};
};

CURLM* g_multi = nullptr;

CurlTransfer* TransferOf(WebRequest& r) { return static_cast<CurlTransfer*>(WebRequest::Impl::Transfer(r)); }

// Adds the certificates of the request's caFile to the connection's trust store, beside the
// system's; an unreadable file adds nothing, so verification then fails as it should.
CURLcode TrustExtraCertificates(CURL*, void* sslCtx, void* user) {
  const auto& r = *static_cast<WebRequest*>(user);
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslCtx));
  BIO* bio = BIO_new_file(WebRequest::Impl::Settings(r).caFile.c_str(), "r");
  if (!store || !bio) {
    BIO_free(bio);
    return CURLE_OK;
  }
  while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
    X509_STORE_add_cert(store, cert);  // a certificate already there is fine
    X509_free(cert);
  }
  BIO_free(bio);
  ERR_clear_error();
  return CURLE_OK;
}

size_t Receive(char* data, size_t size, size_t count, void* user) {
  auto& r = *static_cast<WebRequest*>(user);
  const size_t n = size * count;
  if (!WebRequest::Impl::Append(r, data, n)) return 0;  // aborts the transfer
  if (r.expectedBytes() < 0) {
    curl_off_t length = -1;
    if (Api().easy_getinfo(TransferOf(r)->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
      WebRequest::Impl::SetExpectedBytes(r, length);
  }
  return n;
}

void Configure(CURL* easy, WebRequest& r, CurlTransfer& t) {
  const WebSettings& s = WebRequest::Impl::Settings(r);
  Api().easy_setopt(easy, CURLOPT_URL, r.url().c_str());
  Api().easy_setopt(easy, CURLOPT_PRIVATE, &r);
  Api().easy_setopt(easy, CURLOPT_ERRORBUFFER, t.error.data());
  Api().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Receive);
  Api().easy_setopt(easy, CURLOPT_WRITEDATA, &r);
  Api().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  Api().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, s.connectTimeoutSeconds);
  Api().easy_setopt(easy, CURLOPT_TIMEOUT, s.timeoutSeconds);
  Api().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s.maxBodyBytes));
  Api().easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, s.verifyTls ? 1L : 0L);
  Api().easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, s.verifyTls ? 2L : 0L);
  // The system's certificates from their hashed folder, read as a chain needs them: the whole
  // bundle, parsed again for every connection, costs tens of milliseconds of the frame.
  if (const char* folder = SystemCaFolder()) {
    Api().easy_setopt(easy, CURLOPT_CAINFO, nullptr);
    Api().easy_setopt(easy, CURLOPT_CAPATH, folder);
  }
  if (!s.caFile.empty()) {
    Api().easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &TrustExtraCertificates);
    Api().easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &r);
  }
  Api().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect never leaves https: from an https address only https is followed.
  Api().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, IsHttps(r.url()) ? "https" : "http,https");
  Api().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  Api().easy_setopt(easy, CURLOPT_MAXREDIRS, 8L);
  Api().easy_setopt(easy, CURLOPT_USERAGENT, ("Lumvero/" + Application::version).c_str());
  if (r.isPost()) {
    Api().easy_setopt(easy, CURLOPT_POST, 1L);
    Api().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.postBody().size()));
    Api().easy_setopt(easy, CURLOPT_POSTFIELDS, r.postBody().c_str());
  } else {
    Api().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }
}
}  // namespace

bool WebRequest::Impl::StartTransfer(WebRequest& r, std::string* why) {
  const Curl* curl = LoadCurl(why);
  if (!curl) return false;
  if (!g_multi) g_multi = curl->multi_init();
  auto* t = new CurlTransfer();
  t->easy = curl->easy_init();
  if (!t->easy || !g_multi) {
    if (t->easy) curl->easy_cleanup(t->easy);
    delete t;
    *why = "cannot start a transfer";
    return false;
  }
  r.transfer_ = t;
  Configure(t->easy, r, *t);
  if (CURLMcode rc = curl->multi_add_handle(g_multi, t->easy); rc != CURLM_OK) {
    curl->easy_cleanup(t->easy);
    delete t;
    r.transfer_ = nullptr;
    *why = curl->multi_strerror(rc);
    return false;
  }
  return true;
}

void WebRequest::Impl::CancelTransfer(WebRequest& r) {
  CurlTransfer* t = TransferOf(r);
  Api().multi_remove_handle(g_multi, t->easy);
  Api().easy_cleanup(t->easy);
  delete t;
  r.transfer_ = nullptr;
}

void WebRequest::Impl::PumpTransfers() {
  Api().multi_poll(g_multi, nullptr, 0, 0, nullptr);
  int running = 0;
  Api().multi_perform(g_multi, &running);
  int left = 0;
  while (CURLMsg* m = Api().multi_info_read(g_multi, &left)) {
    if (m->msg != CURLMSG_DONE) continue;
    WebRequest* r = nullptr;
    Api().easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &r);
    const CURLcode code = m->data.result;
    long status = 0;
    Api().easy_getinfo(m->easy_handle, CURLINFO_RESPONSE_CODE, &status);
    SetStatus(*r, status);
    if (code == CURLE_FILESIZE_EXCEEDED) MarkTooLarge(*r);
    const std::string error = code == CURLE_OK           ? ""
                              : TransferOf(*r)->error[0] ? TransferOf(*r)->error.data()
                                                         : Api().easy_strerror(code);
    Detach(*r);  // m is gone from here on
    Complete(*r, error);
  }
}

}  // namespace engine
