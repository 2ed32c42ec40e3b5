#pragma once

// Types into the real reader from outside its process: the executable runs on
// Qt's VNC platform (QT_QPA_PLATFORM=vnc:port=N) and this minimal RFB 3.3
// client sends it key presses, as a keyboard of the device would. It never
// asks for the screen. Every wait is bounded.

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <cstdint>
#include <string>

namespace reader_test {

class VncKeyboard {
public:
    static constexpr std::uint32_t TAB = 0xFF09;
    static constexpr std::uint32_t RETURN = 0xFF0D;

    // A port that was free a moment ago, for the reader's VNC server.
    static quint16 freePort() {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
        return probe.serverPort();
    }

    // Connects to 127.0.0.1:port, retrying while the reader starts.
    bool connect(quint16 port, int timeoutMs = 15000) {
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < timeoutMs) {
            socket_.connectToHost(QHostAddress::LocalHost, port);
            if (socket_.waitForConnected(1000)) return handshake();
            socket_.abort();
            QThread::msleep(100);
        }
        return false;
    }

    // Presses and releases each key (keysyms: Latin-1 characters as they
    // are, TAB, RETURN).
    bool type(const std::string& text) {
        for (unsigned char c : text)
            if (!press(c)) return false;
        return true;
    }
    bool press(std::uint32_t keysym) {
        if (!key(keysym, true) || !key(keysym, false)) return false;
        // One key at a time, as fingers do; the reader reads them in order anyway.
        QThread::msleep(20);
        return true;
    }

private:
    bool read(qint64 size, QByteArray& out) {
        QElapsedTimer elapsed;
        elapsed.start();
        while (socket_.bytesAvailable() < size && elapsed.elapsed() < 5000) socket_.waitForReadyRead(200);
        if (socket_.bytesAvailable() < size) return false;
        out = socket_.read(size);
        return true;
    }
    bool write(const QByteArray& bytes) {
        socket_.write(bytes);
        return socket_.waitForBytesWritten(2000);
    }
    static std::uint32_t be32(const QByteArray& b, int at) {
        return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
               (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
    }

    // Version, the security type "none", a shared session, the server's
    // description of its screen (read and dropped).
    bool handshake() {
        QByteArray in;
        if (!read(12, in) || !in.startsWith("RFB ")) return false;
        if (!write("RFB 003.003\n") || !read(4, in) || be32(in, 0) != 1) return false;
        if (!write(QByteArray(1, '\1')) || !read(24, in)) return false;
        const std::uint32_t nameLength = be32(in, 20);
        return nameLength < 4096 && read(nameLength, in);
    }

    bool key(std::uint32_t keysym, bool down) {
        QByteArray message(8, '\0');
        message[0] = 4;  // KeyEvent
        message[1] = down ? 1 : 0;
        for (int i = 0; i < 4; ++i) message[4 + i] = char((keysym >> (24 - 8 * i)) & 0xFF);
        return write(message);
    }

    QTcpSocket socket_;
};

} // namespace reader_test
