#include "platform/foundation/URLSession.hpp"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/CharacterClasses.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/NSHTTPURLResponse.hpp"

namespace platform {

namespace {

constexpr std::size_t kMaximumCertificateFileLength = 1024 * 1024;
// How often the transfer thread looks at the clock while transfers run, so that a time-out is
// noticed soon after the clock passes it (also when a manual clock is advanced).
constexpr int kActivePollMilliseconds = 20;
constexpr int kIdlePollMilliseconds = 1000;

using Completion = URLSessionDataTask::CompletionHandler;

void initialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Every certificate in the PEM text; empty when there is none.
std::vector<X509*> readCertificates(std::string_view pem) {
  std::vector<X509*> certificates;
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  if (bio == nullptr) return certificates;
  while (X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr))
    certificates.push_back(certificate);
  ERR_clear_error();
  BIO_free(bio);
  return certificates;
}

// The process-wide extra trusted authority, as PEM text, with a generation that changes with it.
struct TrustSetting {
  std::mutex mutex;
  std::string pem;
  std::uint64_t generation = 0;
};

// Never destroyed: the transfer thread reads it until the session shuts down at exit, which may
// be after the static objects made later than the session are gone.
TrustSetting& trustSetting() {
  static auto* const setting = new TrustSetting();
  return *setting;
}

std::pair<std::string, std::uint64_t> currentTrust() {
  auto& setting = trustSetting();
  std::lock_guard lock(setting.mutex);
  return {setting.pem, setting.generation};
}

std::optional<std::string> readSmallFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string text;
  char buffer[4096];
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(file.gcount()));
    if (text.size() > kMaximumCertificateFileLength) return std::nullopt;
  }
  return text;
}

bool isLoadableScheme(const std::optional<std::string>& scheme) {
  return scheme && (ascii::equalsIgnoringCase(*scheme, "https") ||
                    ascii::equalsIgnoringCase(*scheme, "http"));
}

bool isSecureScheme(const std::optional<std::string>& scheme) {
  return scheme && ascii::equalsIgnoringCase(*scheme, "https");
}

// Whether a Location value sends the client to plain-text HTTP. Relative and scheme-relative
// targets keep the scheme of the answer they came with.
bool leavesForPlainText(std::string_view location) {
  constexpr std::string_view kPlain = "http:";
  return location.size() >= kPlain.size() &&
         ::strncasecmp(location.data(), kPlain.data(), kPlain.size()) == 0;
}

// The status code of an HTTP status line ("HTTP/1.1 302 Found" gives 302), or 0.
int statusOfLine(std::string_view line) {
  const auto space = line.find(' ');
  if (space == std::string_view::npos || line.size() < space + 4) return 0;
  int status = 0;
  for (std::size_t i = space + 1; i < space + 4; ++i) {
    if (line[i] < '0' || line[i] > '9') return 0;
    status = status * 10 + (line[i] - '0');
  }
  return status;
}

// Bytes the kernel has received on a TCP socket: whatever arrives counts, a partial header line
// or a partial TLS record as much as a whole body chunk. Absent when the socket cannot tell.
std::optional<std::uint64_t> bytesReceivedOn(int socket) {
  tcp_info info{};
  socklen_t length = sizeof info;
  if (::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return std::nullopt;
  if (length < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)
    return std::nullopt;
  return info.tcpi_bytes_received;
}

std::int64_t urlErrorCode(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return NSURLErrorTimedOut;
    case CURLE_COULDNT_CONNECT:
      return NSURLErrorCannotConnectToHost;
    case CURLE_COULDNT_RESOLVE_HOST:
      return NSURLErrorCannotFindHost;
    case CURLE_COULDNT_RESOLVE_PROXY:
      return NSURLErrorDNSLookupFailed;
    case CURLE_PEER_FAILED_VERIFICATION:
      return NSURLErrorServerCertificateUntrusted;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
      return NSURLErrorSecureConnectionFailed;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return NSURLErrorNetworkConnectionLost;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return NSURLErrorUnsupportedURL;
    case CURLE_URL_MALFORMAT:
      return NSURLErrorBadURL;
    case CURLE_TOO_MANY_REDIRECTS:
      return NSURLErrorHTTPTooManyRedirects;
    case CURLE_FILESIZE_EXCEEDED:
      return NSURLErrorDataLengthExceedsMaximum;
    case CURLE_WEIRD_SERVER_REPLY:
      return NSURLErrorBadServerResponse;
    case CURLE_BAD_CONTENT_ENCODING:
      return NSURLErrorCannotDecodeContentData;
    case CURLE_ABORTED_BY_CALLBACK:
      return NSURLErrorCancelled;
    default:
      return NSURLErrorUnknown;
  }
}

// Runs jobs one at a time, in order, on a thread of its own.
class SerialCallbackQueue {
 public:
  using Job = std::function<void()>;

  explicit SerialCallbackQueue(std::function<void()> afterEachJob)
      : afterEachJob_(std::move(afterEachJob)), thread_([this] { run(); }) {}

  ~SerialCallbackQueue() { stop(); }

  // Lets the job that runs finish, drops the others and ends the thread. Later pushes are kept
  // but never run. Safe to call more than once.
  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    if (!thread_.joinable()) return;
    if (thread_.get_id() == std::this_thread::get_id()) {
      thread_.detach();  // stopped from a job (exit from a handler): the job never returns here
    } else {
      thread_.join();
    }
  }

  void push(Job job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

 private:
  void run() {
    while (true) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      try {
        job();
      } catch (...) {
        // A throwing handler must not take the callback thread down with it.
      }
      job = nullptr;  // release the handler's captures before reporting the job done
      afterEachJob_();
    }
  }

  std::function<void()> afterEachJob_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace

// The transfer thread, the callback thread and the bookkeeping of outstanding tasks.
class URLSession::Engine {
 public:
  Engine() : callbacks_([this] { finishOne(); }) {
    initialiseCurlOnce();
    multi_ = curl_multi_init();
    worker_ = std::thread([this] { run(); });
  }

  ~Engine() {
    shutdown();
    curl_multi_cleanup(multi_);
    X509_STORE_free(trustStore_);
  }

  // Ends the transfer thread, dropping running transfers without calling their handlers, then
  // the callback thread after the handler that runs. The engine stays usable as an object: tasks
  // started later are accepted and never run. Safe to call more than once.
  void shutdown() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      curl_multi_wakeup(multi_);
    }
    if (worker_.joinable()) worker_.join();
    callbacks_.stop();
  }

  // Starts `task`, which may take `resourceTimeout` seconds as a whole.
  void start(std::shared_ptr<URLSessionDataTask> task, double resourceTimeout) {
    std::lock_guard lock(mutex_);
    ++outstanding_;
    toStart_.push_back({std::move(task), resourceTimeout});
    curl_multi_wakeup(multi_);  // under the lock: the transfer thread may replace multi_
  }

  void cancelRunning(std::shared_ptr<URLSessionDataTask> task) {
    std::lock_guard lock(mutex_);
    toCancel_.push_back(std::move(task));
    curl_multi_wakeup(multi_);
  }

  void cancelSuspended(const std::shared_ptr<URLSessionDataTask>& task) {
    {
      std::lock_guard lock(mutex_);
      ++outstanding_;
    }
    deliverError(task, NSURLErrorCancelled);
  }

  bool waitUntilIdle(double timeoutSeconds) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                          [this] { return outstanding_ == 0; });
  }

  bool settle(double timeoutSeconds) {
    const auto limit = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(timeoutSeconds));
    {
      std::unique_lock lock(mutex_);
      // The pass under way may have begun before the call: wait for the end of the next one.
      const std::uint64_t target = passes_ + 2;
      curl_multi_wakeup(multi_);
      if (!passDone_.wait_until(lock, limit, [&] { return passes_ >= target || stopping_; }) ||
          stopping_)
        return false;
      ++outstanding_;  // the marker below counts as a job of the callback thread
    }
    // Handlers are run in order: once the marker has run, so has every handler queued before it.
    auto reached = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
    auto done = std::make_shared<bool>(false);
    callbacks_.push([reached, done] {
      std::lock_guard lock(reached->first);
      *done = true;
      reached->second.notify_all();
    });
    std::unique_lock lock(reached->first);
    return reached->second.wait_until(lock, limit, [&] { return *done; });
  }

 private:
  struct PendingStart {
    std::shared_ptr<URLSessionDataTask> task;
    double resourceTimeout;
  };

  struct Transfer {
    std::shared_ptr<URLSessionDataTask> task;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::string url;
    bool secure = false;               // an https request: it must never leave https
    X509_STORE* trustStore = nullptr;  // a reference of its own
    std::vector<std::uint8_t> body;
    std::vector<std::pair<std::string, std::string>> headers;
    int answerStatus = 0;           // of the answer whose header fields are being received
    bool headersComplete = false;   // the blank line after that answer's fields has arrived
    bool insecureRedirect = false;  // stopped: a redirect from https to plain http
    bool bodyTooLarge = false;
    std::vector<int> sockets;  // open sockets of this transfer, opened through openSocket
    std::uint64_t bytesReceived = 0;
    double timeout = URLRequest::kDefaultTimeoutInterval;
    double lastActivity = 0;
    double resourceTimeout = URLSessionConfiguration::kDefaultTimeoutIntervalForResource;
    double resumedAt = 0;
    curl_off_t lastUploaded = 0;
    curl_off_t lastDownloaded = 0;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    Engine* engine = nullptr;

    ~Transfer() {
      if (easy != nullptr) curl_easy_cleanup(easy);
      // Sockets curl still keeps (none, as connections are not reused) outlive the transfer.
      if (engine != nullptr)
        for (int socket : sockets) engine->socketOwners_.erase(socket);
      curl_slist_free_all(headerList);
      X509_STORE_free(trustStore);
    }
    // Something arrived since the transfer thread's previous look: it came no earlier than that
    // look, which is the moment counted. (Counting the present moment instead would let bytes that
    // came before a manual clock was advanced make up for the time skipped.)
    void noteActivity() {
      const double stamp = std::min(engine->previousLook_, Clock::current()->monotonicNow());
      lastActivity = std::max(lastActivity, stamp);
    }
  };

  // --- transfer thread ---

  void run() {
    while (true) {
      {
        std::lock_guard lock(mutex_);
        ++passes_;
      }
      passDone_.notify_all();
      previousLook_ = look_;
      look_ = Clock::current()->monotonicNow();
      std::vector<PendingStart> starts;
      std::vector<std::shared_ptr<URLSessionDataTask>> cancels;
      {
        std::lock_guard lock(mutex_);
        if (stopping_) break;
        starts.swap(toStart_);
        cancels.swap(toCancel_);
      }
      for (auto& start : starts) begin(start);
      for (auto& task : cancels) abort(task, NSURLErrorCancelled);
      int running = 0;
      curl_multi_perform(multi_, &running);
      collectFinished();
      noteBytesReceived();
      expireTimedOutTransfers();
      curl_multi_poll(multi_, nullptr, 0,
                      transfers_.empty() ? kIdlePollMilliseconds : kActivePollMilliseconds,
                      nullptr);
    }
    // Shutting down at exit: drop what is still running without calling its handler.
    for (auto& [easy, transfer] : transfers_) curl_multi_remove_handle(multi_, easy);
    transfers_.clear();
  }

  void begin(const PendingStart& start) {
    const std::shared_ptr<URLSessionDataTask>& task = start.task;
    const URLRequest& request = task->originalRequest();
    const URL& url = request.url();
    if (!isLoadableScheme(url.scheme())) return deliverError(task, NSURLErrorUnsupportedURL);
    if (!url.host() || url.host()->empty()) return deliverError(task, NSURLErrorBadURL);

    auto [trustedPEM, generation] = currentTrust();
    // Connections made under an earlier trust setting must not be reused: start a new multi
    // handle (and so a new connection cache) when nothing runs, else force fresh connections.
    bool freshConnection = false;
    if (generation != multiGeneration_) {
      if (transfers_.empty()) {
        std::lock_guard lock(mutex_);  // other threads wake multi_ up under this lock
        curl_multi_cleanup(multi_);
        multi_ = curl_multi_init();
        multiGeneration_ = generation;
      } else {
        freshConnection = true;
      }
    }

    auto transfer = std::make_unique<Transfer>();
    transfer->task = task;
    transfer->url = url.absoluteString();
    transfer->secure = isSecureScheme(url.scheme());
    transfer->engine = this;
    transfer->timeout = request.timeoutInterval();
    transfer->resourceTimeout = start.resourceTimeout;
    transfer->easy = curl_easy_init();
    if (transfer->easy == nullptr) return deliverError(task, NSURLErrorUnknown);
    X509_STORE* store = trustStoreFor(transfer->easy, trustedPEM, generation);
    if (store != nullptr && X509_STORE_up_ref(store) == 1) transfer->trustStore = store;
    configure(*transfer, request, freshConnection);
    // Both time-outs count from here, on the clock the transfer starts under (one installed
    // between resume() and now is the one that counts).
    transfer->lastActivity = transfer->resumedAt = Clock::current()->monotonicNow();
    CURL* easy = transfer->easy;
    transfers_.emplace(easy, std::move(transfer));
    curl_multi_add_handle(multi_, easy);
  }

  void configure(Transfer& transfer, const URLRequest& request, bool freshConnection) {
    CURL* easy = transfer.easy;
    curl_easy_setopt(easy, CURLOPT_URL, transfer.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects never leave https; onHeader also stops at such a redirect, to tell the caller why.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, transfer.secure ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaximumRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_PROXY, "");  // no proxy from the environment
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaximumBodyLength));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Engine::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Engine::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Engine::onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    // Own sockets, so that idle time can count every byte the kernel receives on them; and one
    // connection per transfer, so that each socket belongs to exactly one transfer.
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &Engine::openSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &Engine::closeSocket);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    if (transfer.trustStore != nullptr &&
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &Engine::onSSLContext) == CURLE_OK) {
      curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, transfer.trustStore);
      // The connection gets the prepared store; curl need not read the authorities again.
      curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
      curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }
    if (freshConnection) {
      curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
      curl_easy_setopt(easy, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    }
    configureMethod(transfer, request);
    for (const auto& [name, value] : request.allHTTPHeaderFields()) {
      // "Name;" is how curl sends a field with an empty value.
      const std::string line = value.empty() ? name + ";" : name + ": " + value;
      transfer.headerList = curl_slist_append(transfer.headerList, line.c_str());
    }
    if (transfer.headerList != nullptr)
      curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headerList);
  }

  static void configureMethod(Transfer& transfer, const URLRequest& request) {
    CURL* easy = transfer.easy;
    const std::string& method = request.httpMethod();
    if (method == "GET") {
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
      return;
    }
    if (method == "HEAD") {
      curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
      return;
    }
    const auto& body = request.httpBody();
    // The methods whose content means something say "Content-Length: 0" when they have none,
    // as servers expect of them (curl would send a POST without a body as a GET, and a PUT or a
    // PATCH with no length at all).
    const bool carriesContent = method == "POST" || method == "PUT" || method == "PATCH";
    if (body || carriesContent) {
      const bool empty = !body || body->empty();
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                       static_cast<curl_off_t>(empty ? 0 : body->size()));
      curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS,
                       empty ? "" : reinterpret_cast<const char*>(body->bytes()));
    }
    if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
  }

  static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    if (transfer.body.size() + length > kMaximumBodyLength) {
      transfer.bodyTooLarge = true;
      return 0;  // makes curl stop the transfer
    }
    transfer.body.insert(transfer.body.end(), data, data + length);
    transfer.noteActivity();
    return length;
  }

  static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    std::string_view line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    transfer.noteActivity();
    if (line.rfind("HTTP/", 0) == 0) {
      transfer.headers.clear();  // a new answer begins (after a redirect or "100 Continue")
      transfer.answerStatus = statusOfLine(line);
      transfer.headersComplete = false;
      return length;
    }
    if (line.empty()) {
      // The end of an interim answer ("100 Continue") is not the end of the real one.
      if (transfer.answerStatus >= 200) transfer.headersComplete = true;
      return length;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return length;
    auto value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
      value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    const auto name = line.substr(0, colon);
    if (transfer.secure && transfer.answerStatus >= 300 && transfer.answerStatus < 400 &&
        name.size() == 8 && ::strncasecmp(name.data(), "Location", 8) == 0 &&
        leavesForPlainText(value)) {
      transfer.insecureRedirect = true;
      return 0;  // makes curl stop before it connects there
    }
    transfer.headers.emplace_back(std::string(name), std::string(value));
    return length;
  }

  static int onProgress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t,
                        curl_off_t uploaded) {
    auto& transfer = *static_cast<Transfer*>(user);
    if (downloaded != transfer.lastDownloaded || uploaded != transfer.lastUploaded) {
      transfer.lastDownloaded = downloaded;
      transfer.lastUploaded = uploaded;
      transfer.noteActivity();
    }
    return 0;
  }

  static curl_socket_t openSocket(void* user, curlsocktype purpose, curl_sockaddr* address) {
    if (purpose != CURLSOCKTYPE_IPCXN) return CURL_SOCKET_BAD;
    auto& transfer = *static_cast<Transfer*>(user);
    const int socket =
        ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (socket < 0) return CURL_SOCKET_BAD;
    transfer.sockets.push_back(socket);
    transfer.engine->socketOwners_[socket] = &transfer;
    return socket;
  }

  static int closeSocket(void* user, curl_socket_t socket) {
    auto& engine = *static_cast<Engine*>(user);
    if (const auto owner = engine.socketOwners_.find(socket); owner != engine.socketOwners_.end()) {
      auto& sockets = owner->second->sockets;
      std::erase(sockets, socket);
      engine.socketOwners_.erase(owner);
    }
    return ::close(socket);
  }

  // Counts as activity any byte received on a transfer's sockets since the last look.
  void noteBytesReceived() {
    for (auto& [easy, transfer] : transfers_) {
      std::uint64_t received = 0;
      for (int socket : transfer->sockets) received += bytesReceivedOn(socket).value_or(0);
      if (received != transfer->bytesReceived) {
        transfer->bytesReceived = received;
        transfer->noteActivity();
      }
    }
  }

  // Gives the connection the store of the system's authorities plus the extra one, read once per
  // trust setting instead of once per connection.
  static CURLcode onSSLContext(CURL*, void* sslContext, void* store) {
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(sslContext), static_cast<X509_STORE*>(store));
    return CURLE_OK;
  }

  // The store for the trust setting `generation`: the authorities curl trusts by default (read
  // from `easy`'s defaults) plus those in `pem`.
  X509_STORE* trustStoreFor(CURL* easy, const std::string& pem, std::uint64_t generation) {
    if (trustStore_ != nullptr && trustStoreGeneration_ == generation) return trustStore_;
    X509_STORE_free(trustStore_);
    trustStore_ = X509_STORE_new();
    trustStoreGeneration_ = generation;
    if (trustStore_ == nullptr) return nullptr;
    char* caFile = nullptr;
    char* caPath = nullptr;
    curl_easy_getinfo(easy, CURLINFO_CAINFO, &caFile);
    curl_easy_getinfo(easy, CURLINFO_CAPATH, &caPath);
    if (caFile != nullptr) X509_STORE_load_file(trustStore_, caFile);
    if (caPath != nullptr) X509_STORE_load_path(trustStore_, caPath);
    if (caFile == nullptr && caPath == nullptr) X509_STORE_set_default_paths(trustStore_);
    X509_STORE_set_flags(trustStore_, X509_V_FLAG_PARTIAL_CHAIN);  // as curl sets up its own
    for (X509* certificate : readCertificates(pem)) {
      X509_STORE_add_cert(trustStore_, certificate);
      X509_free(certificate);
    }
    ERR_clear_error();  // an authority already present, or an unreadable default path
    return trustStore_;
  }

  void collectFinished() {
    int remaining = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &remaining)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      const CURLcode result = message->data.result;
      auto found = transfers_.find(easy);
      if (found == transfers_.end()) continue;
      auto transfer = std::move(found->second);
      transfers_.erase(found);
      curl_multi_remove_handle(multi_, easy);
      finish(*transfer, result);
    }
  }

  void finish(Transfer& transfer, CURLcode result) {
    if (transfer.bodyTooLarge)
      return deliverError(transfer.task, NSURLErrorDataLengthExceedsMaximum);
    if (transfer.insecureRedirect)
      return deliverError(transfer.task, NSURLErrorAppTransportSecurityRequiresSecureConnection);
    // Without a status line, an unknown protocol is what the server spoke, not what was asked for.
    if (result == CURLE_UNSUPPORTED_PROTOCOL && transfer.answerStatus == 0)
      return deliverError(transfer.task, NSURLErrorBadServerResponse);
    if (result != CURLE_OK) return deliverError(transfer.task, urlErrorCode(result));
    // The connection ended inside the header fields (curl takes what came as a whole answer).
    if (!transfer.headersComplete)
      return deliverError(transfer.task, NSURLErrorNetworkConnectionLost);
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    char* effective = nullptr;
    curl_easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &effective);
    auto url = effective ? URL::URLWithString(effective) : std::nullopt;
    auto response = NSHTTPURLResponse::make(url.value_or(transfer.task->originalRequest().url()),
                                            static_cast<int>(status), transfer.headers);
    deliver(transfer.task, Data(std::move(transfer.body)), std::move(response), std::nullopt);
  }

  // Fails the transfer of `task` with `code`, if it is still running.
  void abort(const std::shared_ptr<URLSessionDataTask>& task, std::int64_t code) {
    for (auto it = transfers_.begin(); it != transfers_.end(); ++it) {
      if (it->second->task != task) continue;
      auto transfer = std::move(it->second);
      transfers_.erase(it);
      curl_multi_remove_handle(multi_, transfer->easy);
      deliverError(task, code);
      return;
    }
  }

  // Fails the transfers that went their idle interval without a byte, and those that have run
  // for their whole resource time-out.
  void expireTimedOutTransfers() {
    const double now = Clock::current()->monotonicNow();
    std::vector<std::shared_ptr<URLSessionDataTask>> expired;
    for (const auto& [easy, transfer] : transfers_) {
      // A clock installed meanwhile may read less than the one the transfer began under.
      transfer->lastActivity = std::min(transfer->lastActivity, now);
      transfer->resumedAt = std::min(transfer->resumedAt, now);
      if (now - transfer->lastActivity >= transfer->timeout ||
          now - transfer->resumedAt >= transfer->resourceTimeout)
        expired.push_back(transfer->task);
    }
    for (const auto& task : expired) abort(task, NSURLErrorTimedOut);
  }

  // --- any thread ---

  void deliverError(const std::shared_ptr<URLSessionDataTask>& task, std::int64_t code) {
    deliver(task, std::nullopt, nullptr,
            NSError::urlError(code, task->originalRequest().url().absoluteString()));
  }

  void deliver(const std::shared_ptr<URLSessionDataTask>& task, std::optional<Data> body,
               std::shared_ptr<URLResponse> response, std::optional<NSError> error) {
    auto handler = task->takeCompletion();
    if (!handler) return;
    callbacks_.push([task, handler = std::move(*handler), body = std::move(body),
                     response = std::move(response), error = std::move(error)]() mutable {
      task->markCompleted();
      if (handler) handler(std::move(body), std::move(response), std::move(error));
    });
  }

  void finishOne() {
    {
      std::lock_guard lock(mutex_);
      --outstanding_;
    }
    idle_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable idle_;
  std::condition_variable passDone_;
  std::uint64_t passes_ = 0;
  std::size_t outstanding_ = 0;
  bool stopping_ = false;
  std::vector<PendingStart> toStart_;
  std::vector<std::shared_ptr<URLSessionDataTask>> toCancel_;

  // Written by the transfer thread only, under mutex_; read there without it.
  CURLM* multi_ = nullptr;
  // Transfer thread only.
  std::uint64_t multiGeneration_ = 0;
  X509_STORE* trustStore_ = nullptr;
  std::uint64_t trustStoreGeneration_ = 0;
  // The monotonic clock reading at the start of the current pass and of the one before.
  double look_ = 0;
  double previousLook_ = 0;
  // Declared before transfers_, which a transfer's destruction updates.
  std::map<int, Transfer*> socketOwners_;
  std::map<CURL*, std::unique_ptr<Transfer>> transfers_;

  SerialCallbackQueue callbacks_;
  std::thread worker_;
};

URLSession::URLSession(const URLSessionConfiguration& configuration)
    : engine_(sharedEngine()), configuration_(configuration) {}

URLSession::~URLSession() = default;

URLSession::Engine& URLSession::sharedEngine() {
  // Never destroyed, so that a handler still running while the process exits may use a session
  // and start tasks; the threads are ended at exit by `shutdownAtExit`, made (and so destroyed)
  // after the engine, before the static objects made earlier.
  static Engine* const engine = new Engine();
  struct ShutdownAtExit {
    ~ShutdownAtExit() { engine->shutdown(); }
  };
  static const ShutdownAtExit shutdownAtExit;
  return *engine;
}

std::shared_ptr<URLSession> URLSession::sharedSession() {
  // Never destroyed, like the engine.
  static const auto* const shared = new std::shared_ptr<URLSession>(
      new URLSession(URLSessionConfiguration::defaultSessionConfiguration()));
  return *shared;
}

std::shared_ptr<URLSession> URLSession::sessionWithConfiguration(
    const URLSessionConfiguration& configuration) {
  return std::shared_ptr<URLSession>(new URLSession(configuration));
}

std::shared_ptr<URLSessionDataTask> URLSession::dataTask(const URLRequest& request,
                                                         Completion completion) {
  return std::shared_ptr<URLSessionDataTask>(
      new URLSessionDataTask(sharedAs<URLSession>(), request, std::move(completion)));
}

std::shared_ptr<URLSessionDataTask> URLSession::dataTask(const URL& url, Completion completion) {
  return dataTask(URLRequest(url), std::move(completion));
}

bool URLSession::setAdditionalTrustedCertificate(std::string_view pemOrPath) {
  std::string pem;
  if (!pemOrPath.empty()) {
    if (pemOrPath.find("-----BEGIN") != std::string_view::npos) {
      pem = std::string(pemOrPath);
    } else {
      auto text = readSmallFile(std::string(pemOrPath));
      if (!text) return false;
      pem = std::move(*text);
    }
    auto certificates = readCertificates(pem);
    if (certificates.empty()) return false;
    for (X509* certificate : certificates) X509_free(certificate);
  }
  auto& setting = trustSetting();
  std::lock_guard lock(setting.mutex);
  // Setting the same authorities again changes nothing: connections keep the store already built
  // (building it reads every system authority, which test fixtures would otherwise pay each time).
  if (setting.pem == pem) return true;
  setting.pem = std::move(pem);
  ++setting.generation;
  return true;
}

bool URLSession::waitUntilIdleForTesting(double timeoutSeconds) {
  return engine_.waitUntilIdle(timeoutSeconds);
}

bool URLSession::settleForTesting(double timeoutSeconds) { return engine_.settle(timeoutSeconds); }

void URLSession::start(const std::shared_ptr<URLSessionDataTask>& task) {
  engine_.start(task, configuration_.timeoutIntervalForResource());
}

void URLSession::cancelRunning(const std::shared_ptr<URLSessionDataTask>& task) {
  engine_.cancelRunning(task);
}

void URLSession::cancelSuspended(const std::shared_ptr<URLSessionDataTask>& task) {
  engine_.cancelSuspended(task);
}

}  // namespace platform
