#include "tests/common/webview/binding/redirect_server.h"

#include <ws2tcpip.h>

namespace tavorn::testing {

RedirectServer::RedirectServer() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return;
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener_ == INVALID_SOCKET) return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int len = sizeof addr;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        closesocket(listener_);
        listener_ = INVALID_SOCKET;
        return;
    }
    base_ = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
    thread_ = std::thread([this] { Serve(); });
}

RedirectServer::~RedirectServer() {
    if (listener_ != INVALID_SOCKET) closesocket(listener_);
    if (thread_.joinable()) thread_.join();
    WSACleanup();
}

void RedirectServer::Serve() {
    // Bounded: a few connections, each read once; closing the listener ends it early.
    for (int served = 0; served < 16; ++served) {
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(listener_, &ready);
        timeval wait{10, 0};
        if (select(0, &ready, nullptr, nullptr, &wait) <= 0) return;
        SOCKET client = accept(listener_, nullptr, nullptr);
        if (client == INVALID_SOCKET) return;
        char request[2048] = {};
        int got = recv(client, request, sizeof request - 1, 0);
        std::string head(request, got > 0 ? got : 0);
        std::string answer;
        if (head.rfind("GET /start ", 0) == 0) {
            answer = "HTTP/1.1 302 Found\r\nLocation: /end?code=7\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        } else {
            answer = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
        }
        send(client, answer.data(), static_cast<int>(answer.size()), 0);
        shutdown(client, SD_SEND);
        closesocket(client);
    }
}

}  // namespace tavorn::testing
