#pragma once

#include <openssl/ssl.h>

#include <memory>
#include <string>
#include <string_view>

namespace corvane::testing {

// A server on 127.0.0.1 that answers exactly the bytes a test writes, when the test writes them:
// for servers that misbehave on purpose (answers cut off, trickled a byte at a time, garbage,
// connections reset). Speaks TLS with the given certificate and key, or plain TCP when made with
// PlainText. Everything happens on the test's own thread: accept() takes the next client, reads its
// request head and returns the connection, which the test then writes to and closes.
class LoopbackScriptedServer {
 public:
  class Connection;
  struct PlainText {};

  // Throws std::runtime_error when the certificate or key cannot be used or no port can be bound.
  LoopbackScriptedServer(const std::string& certificatePEM, const std::string& privateKeyPEM);
  explicit LoopbackScriptedServer(PlainText);
  ~LoopbackScriptedServer();
  LoopbackScriptedServer(const LoopbackScriptedServer&) = delete;
  LoopbackScriptedServer& operator=(const LoopbackScriptedServer&) = delete;

  int port() const { return port_; }
  // "https://127.0.0.1:<port>" ("http://..." for plain text).
  std::string baseURL() const;

  // Waits up to `timeoutSeconds` of real time for a client, completes the TLS handshake and reads
  // the request head (through the blank line); returns once the client's side has received all
  // the handshake sent. Null when no client came or it went away.
  std::unique_ptr<Connection> accept(double timeoutSeconds = 20);

 private:
  void listenOnLoopback();

  SSL_CTX* context_ = nullptr;  // null for plain text
  int listener_ = -1;
  int port_ = 0;
};

// One accepted client. Dropping it closes the connection cleanly.
class LoopbackScriptedServer::Connection {
 public:
  Connection(int socket, SSL* ssl, std::string requestHead);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The request line and header fields as received, through the blank line.
  const std::string& requestHead() const { return requestHead_; }
  // Writes `bytes` at once (one TLS record) and returns once the client's side has received them;
  // false when the client has gone.
  bool send(std::string_view bytes);
  // Ends the connection cleanly (TLS close-notify, then the end of the stream), as a server that
  // considers its answer complete.
  void close();
  // Ends the connection abruptly with a TCP reset.
  void reset();

 private:
  int socket_;
  SSL* ssl_;
  std::string requestHead_;
};

}  // namespace corvane::testing
