/*
 * Plays a server by hand over raw sockets, with OpenSSL on top when context_ is set. The
 * constructor opens the listener; accept() turns one client into a Connection that owns the socket
 * and the SSL object, and the test drives it with send(), close() or reset(). A null context_ or
 * ssl_ selects plain TCP. Sends wait for the client's kernel to acknowledge the bytes, so that a
 * reset that follows does not discard data still queued.
 */
#include "tests/support/LoopbackScriptedServer.hpp"

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/pem.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace corvane::testing {

namespace {

// Bounds every blocking read and write, so that a client that stops talking cannot hang a test.
constexpr time_t kSocketTimeoutSeconds = 20;
// Keeps a client that never sends a blank line from growing the string without end: at 65536 bytes
// accept() stops reading and uses what it has.
constexpr std::size_t kMaximumRequestHead = 64 * 1024;

struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};

std::unique_ptr<BIO, BioFree> memoryBio(const std::string& text) {
  return std::unique_ptr<BIO, BioFree>(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
}

void boundSocketTimeouts(int socket) {
  const timeval timeout{kSocketTimeoutSeconds, 0};
  ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

// Waits until the peer's kernel has acknowledged every byte written to `socket`: only then has
// the client received them. On a busy machine loopback delivery lags behind the write.
bool waitUntilDelivered(int socket) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(kSocketTimeoutSeconds);
  int unacknowledged = 0;
  // SIOCOUTQ gives the bytes still in the send queue, so this polls every millisecond until it
  // reads 0 or the limit passes.
  while (::ioctl(socket, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged > 0) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace

LoopbackScriptedServer::LoopbackScriptedServer(const std::string& certificatePEM,
                                               const std::string& privateKeyPEM) {
  context_ = SSL_CTX_new(TLS_server_method());
  auto certificateBio = memoryBio(certificatePEM);
  auto keyBio = memoryBio(privateKeyPEM);
  X509* certificate =
      certificateBio ? PEM_read_bio_X509(certificateBio.get(), nullptr, nullptr, nullptr) : nullptr;
  EVP_PKEY* key =
      keyBio ? PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr) : nullptr;
  // Evaluated left to right, so the SSL_CTX calls never see a null. The context takes its own
  // references, which is why both objects are freed below whatever the outcome.
  const bool usable = context_ != nullptr && certificate != nullptr && key != nullptr &&
                      SSL_CTX_use_certificate(context_, certificate) == 1 &&
                      SSL_CTX_use_PrivateKey(context_, key) == 1;
  X509_free(certificate);
  EVP_PKEY_free(key);
  // Errors stay in OpenSSL's per-thread queue until cleared, and a later SSL_get_error() on this
  // thread could take them for its own.
  ERR_clear_error();
  if (!usable) {
    // A constructor that throws never reaches the destructor, so the context is freed by hand,
    // here and in listenOnLoopback().
    SSL_CTX_free(context_);
    throw std::runtime_error("loopback scripted server: unusable certificate or key");
  }
  listenOnLoopback();
}

LoopbackScriptedServer::LoopbackScriptedServer(PlainText) { listenOnLoopback(); }

LoopbackScriptedServer::~LoopbackScriptedServer() {
  if (listener_ >= 0) ::close(listener_);
  SSL_CTX_free(context_);
}

void LoopbackScriptedServer::listenOnLoopback() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // sin_port stays 0, which lets the kernel pick a free port; getsockname() then writes the chosen
  // one back into this struct.
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof local;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::listen(listener_, 8) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
    if (listener_ >= 0) ::close(listener_);
    SSL_CTX_free(context_);
    throw std::runtime_error("loopback scripted server: no port");
  }
  port_ = ntohs(local.sin_port);
}

std::string LoopbackScriptedServer::baseURL() const {
  return (context_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_);
}

std::unique_ptr<LoopbackScriptedServer::Connection> LoopbackScriptedServer::accept(
    double timeoutSeconds) {
  pollfd waiting{listener_, POLLIN, 0};
  // Converted to milliseconds: 2.5 becomes 2500. A timeout (0) and an error (-1) both give null.
  if (::poll(&waiting, 1, static_cast<int>(timeoutSeconds * 1000)) != 1) return nullptr;
  const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (socket < 0) return nullptr;
  boundSocketTimeouts(socket);
  SSL* ssl = nullptr;
  if (context_ != nullptr) {
    ssl = SSL_new(context_);
    // SSL_set_fd() does not hand over ownership of the socket, so a failure must free the SSL
    // object and close the socket separately.
    if (ssl == nullptr || SSL_set_fd(ssl, socket) != 1 || SSL_accept(ssl) != 1) {
      SSL_free(ssl);
      ::close(socket);
      ERR_clear_error();
      return nullptr;
    }
  }
  // For "GET / HTTP/1.1" and a blank line the loop stops at 18 bytes, when the last four are CR LF
  // CR LF.
  std::string head;
  char byte = 0;
  // A byte at a time: nothing after the head may be taken from the client.
  while (head.size() < kMaximumRequestHead &&
         (head.size() < 4 || head.compare(head.size() - 4, 4, "\r\n\r\n") != 0)) {
    const long got = ssl ? SSL_read(ssl, &byte, 1) : ::recv(socket, &byte, 1, 0);
    // End of stream, an error or the receive timeout ends the head early; the connection is then
    // built with the part already read.
    if (got != 1) break;
    head.push_back(byte);
  }
  waitUntilDelivered(socket);  // what the handshake sent last
  return std::make_unique<Connection>(socket, ssl, std::move(head));
}

LoopbackScriptedServer::Connection::Connection(int socket, SSL* ssl, std::string requestHead)
    : socket_(socket), ssl_(ssl), requestHead_(std::move(requestHead)) {}

LoopbackScriptedServer::Connection::~Connection() { close(); }

bool LoopbackScriptedServer::Connection::send(std::string_view bytes) {
  if (socket_ < 0) return false;
  if (ssl_ != nullptr) {
    std::size_t written = 0;
    const bool sent =
        SSL_write_ex(ssl_, bytes.data(), bytes.size(), &written) == 1 && written == bytes.size();
    ERR_clear_error();
    return sent && waitUntilDelivered(socket_);
  }
  while (!bytes.empty()) {
    // send() may take only part of the buffer, so the rest is tried again. MSG_NOSIGNAL makes a
    // write to a closed connection return an error instead of raising SIGPIPE, which would end the
    // test process.
    const ssize_t written = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return waitUntilDelivered(socket_);
}

void LoopbackScriptedServer::Connection::close() {
  // A socket_ of -1 marks a finished connection, so the destructor does nothing after an explicit
  // close() or reset().
  if (socket_ < 0) return;
  if (ssl_ != nullptr) {
    // Sends the close-notify without waiting for the client's own, and needs the SSL object and
    // the socket still open.
    SSL_shutdown(ssl_);
    SSL_free(ssl_);
    ssl_ = nullptr;
    ERR_clear_error();
  }
  ::shutdown(socket_, SHUT_WR);
  ::close(socket_);
  socket_ = -1;
}

void LoopbackScriptedServer::Connection::reset() {
  if (socket_ < 0) return;
  const linger abort{1, 0};  // closing with a zero linger time sends a reset
  ::setsockopt(socket_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  // Freed without SSL_shutdown(), since a close-notify would tell the client that the stream ended
  // properly.
  SSL_free(ssl_);
  ssl_ = nullptr;
  ::close(socket_);
  socket_ = -1;
}

}  // namespace corvane::testing
