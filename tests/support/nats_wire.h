#pragma once
// Publishes on a NATS server as any client of it could, over the protocol
// itself (INFO, CONNECT, PUB, PING/PONG): no client library, no JetStream
// acknowledgement, nothing the logger's own code could lend it.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace zelmor::testing {

// True once the server answered PONG after the message, so it has it.
inline bool PublishOnWire(int port, const std::string& subject, std::string_view payload) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  timeval limit{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return false;
  }
  std::string out = "CONNECT {\"verbose\":false,\"pedantic\":false}\r\nPUB " + subject + " " +
                    std::to_string(payload.size()) + "\r\n" + std::string(payload) + "\r\nPING\r\n";
  bool sent = ::send(fd, out.data(), out.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(out.size());
  std::string in;
  char buffer[4096];
  while (sent && in.find("PONG\r\n") == std::string::npos) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) sent = false;
    else in.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return sent && in.find("-ERR") == std::string::npos;
}

}  // namespace zelmor::testing
