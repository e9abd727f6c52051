#include "platform/ui/SingleLaunch.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/ui/Screen.h"

namespace {

constexpr const char* kRaised = "raised\n";
constexpr const char* kNoWindow = "no window\n";
constexpr int kAnswerMs = 10000;
// A holder may be between taking the lock and listening, or letting both go as it ends.
constexpr auto kPatience = std::chrono::seconds(10);
constexpr auto kRetry = std::chrono::milliseconds(50);

// One folder, one name however it is written; the user's id keeps users apart in the shared
// temporary folder the sockets live in.
QString socketName(const std::string& folder) {
    std::error_code error;
    std::string path = std::filesystem::weakly_canonical(folder, error).string();
    if (error) {
        path = folder;
    }
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(path), QCryptographicHash::Sha1);
    return QStringLiteral("%1-%2-%3")
        .arg(QCoreApplication::applicationName())
        .arg(::getuid())
        .arg(QString::fromLatin1(digest.toHex().left(20)));
}

// The holder's answer; nothing while no one listens (not yet, or not any more).
std::optional<SingleLaunch::State> askHolder(const QString& name) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kAnswerMs)) {
        return std::nullopt;
    }
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(kAnswerMs)) {
        answer += socket.readAll();
    }
    return answer == kRaised ? SingleLaunch::State::Raised : SingleLaunch::State::InUse;
}

}  // namespace

SingleLaunch::SingleLaunch(const std::string& folder) {
    const QString name = socketName(folder);
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
        m_lock = FolderLock(folder, false);
        if (m_lock.state() != FolderLock::State::HeldElsewhere) {
            m_state = State::Running;
            if (m_lock.held()) {
                listen(name);
            }
            return;
        }
        if (const auto answer = askHolder(name)) {
            m_state = *answer;
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            m_state = State::InUse;
            return;
        }
        std::this_thread::sleep_for(kRetry);
    }
}

SingleLaunch::~SingleLaunch() = default;

void SingleLaunch::listen(const QString& name) {
    // Left by a holder that died: with the folder this launch's, no one listens on it.
    QLocalServer::removeServer(name);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer* server = m_server.get();
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            Screen* screen = Screen::main();
            socket->write(screen && screen->raiseWindow() ? kRaised : kNoWindow);
            socket->disconnectFromServer();
        }
    });
    // Without the socket the client still runs; a later launch then finds no one to raise.
    server->listen(name);
}
