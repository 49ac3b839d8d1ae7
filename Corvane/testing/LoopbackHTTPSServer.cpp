#include "Corvane/testing/LoopbackHTTPSServer.hpp"

#include <openssl/pem.h>

#include <stdexcept>

namespace corvane::testing {

namespace {

constexpr std::size_t kServerThreads = 8;
constexpr time_t kReadTimeoutSeconds = 5;
constexpr time_t kWriteTimeoutSeconds = 5;

struct BioDeleter {
  void operator()(BIO* bio) const { BIO_free(bio); }
};

std::unique_ptr<BIO, BioDeleter> memoryBio(const std::string& text) {
  return std::unique_ptr<BIO, BioDeleter>(
      BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
}

}  // namespace

LoopbackHTTPSServer::LoopbackHTTPSServer(const std::string& certificatePEM,
                                         const std::string& privateKeyPEM) {
  auto certificateBio = memoryBio(certificatePEM);
  auto keyBio = memoryBio(privateKeyPEM);
  X509* certificate =
      certificateBio ? PEM_read_bio_X509(certificateBio.get(), nullptr, nullptr, nullptr) : nullptr;
  EVP_PKEY* key =
      keyBio ? PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr) : nullptr;
  if (certificate != nullptr && key != nullptr) {
    // The server takes its own references to both.
    server_ = std::make_unique<httplib::SSLServer>(certificate, key);
  }
  X509_free(certificate);
  EVP_PKEY_free(key);
  if (!server_ || !server_->is_valid())
    throw std::runtime_error("loopback HTTPS server: unusable certificate or key");
  configure();
}

LoopbackHTTPSServer::LoopbackHTTPSServer(PlainHTTP)
    : server_(std::make_unique<httplib::Server>()), plain_(true) {
  configure();
}

void LoopbackHTTPSServer::configure() {
  server_->set_keep_alive_max_count(1);
  server_->set_read_timeout(kReadTimeoutSeconds, 0);
  server_->set_write_timeout(kWriteTimeoutSeconds, 0);
  // The server asks for its task queue once its accept loop is about to run: the sign that
  // start() may return and stop() will be obeyed.
  server_->new_task_queue = [this]() -> httplib::TaskQueue* {
    {
      std::lock_guard lock(mutex_);
      listening_ = true;
    }
    changed_.notify_all();
    return new httplib::ThreadPool(kServerThreads);
  };
}

LoopbackHTTPSServer::~LoopbackHTTPSServer() { stop(); }

void LoopbackHTTPSServer::get(const std::string& pattern, httplib::Server::Handler handler) {
  server_->Get(pattern, std::move(handler));
}

bool LoopbackHTTPSServer::start() {
  if (port_ != 0) return false;
  const int port = server_->bind_to_any_port("127.0.0.1");
  if (port <= 0) return false;
  port_ = port;
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return listening_; });
  return true;
}

void LoopbackHTTPSServer::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (!thread_.joinable()) return;
  server_->stop();
  thread_.join();
}

std::string LoopbackHTTPSServer::baseURL() const {
  return (plain_ ? "http://127.0.0.1:" : "https://127.0.0.1:") + std::to_string(port_);
}

void LoopbackHTTPSServer::stallUntilStopped() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return stopping_; });
}

}  // namespace corvane::testing
