/*
 * Lets a later start of a program hand a payload to the one already running, over a local socket.
 * AnotherInstanceRuns sets the path and tries to connect; after it the caller either sends with
 * Forward or takes the path over with Listen, which fails while no path is set. On the listening
 * side Accept and Read gather the payload piece by piece, pass it to the handler and write back
 * four bytes. Forward blocks its caller, while the listening side is driven by Qt signals and
 * needs a running event loop.
 */
#include "platform/sys/SingleInstance.h"

#include <QByteArray>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr std::size_t kHeadBytes = 8;
// A sender that stops in the middle of its payload is dropped after this long.
constexpr int kStalledPayloadMs = 30000;
// The first instance answers once it has opened the files, which may ask the user things.
constexpr int kAnswerWaitMs = 10 * 60 * 1000;

// Each byte is widened before its shift, so the host's byte order plays no part: 02 01 00 00 gives
// 258.
DWORD ReadDword(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}

void AppendDword(std::vector<BYTE>& out, DWORD v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

// lstat does not follow a symbolic link, so a link fails the test even when it leads to a socket.
// Connecting and unlinking both depend on this answer.
bool OwnSocketFile(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::getuid();
}

// The kernel supplies these credentials, not the peer's own data; a failed query counts as another
// user.
bool PeerIsSameUser(qintptr descriptor) {
  struct ucred cred {};
  socklen_t length = sizeof cred;
  if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return false;
  return cred.uid == ::getuid();
}

}  // namespace

std::vector<BYTE> MakeCopyDataPayload(DWORD dwData, const void* data, DWORD size) {
  std::vector<BYTE> out;
  out.reserve(kHeadBytes + size);
  AppendDword(out, dwData);
  AppendDword(out, size);
  const auto* bytes = static_cast<const BYTE*>(data);
  if (bytes) out.insert(out.end(), bytes, bytes + size);
  return out;
}

bool ReadCopyDataPayload(const BYTE* bytes, std::size_t size, CopyDataPayload& payload) {
  if (!bytes || size < kHeadBytes) return false;
  const DWORD count = ReadDword(bytes + 4);
  // The size test above keeps the subtraction from wrapping, and a count of at least 2 keeps
  // text[count - 2] in range. One character and its zero make count 4 and size 12.
  if (count > kMaxCopyDataBytes || count % 2 != 0 || count < 2 || size - kHeadBytes != count) return false;
  const BYTE* text = bytes + kHeadBytes;
  if (text[count - 1] != 0 || text[count - 2] != 0) return false;
  payload.dwData = ReadDword(bytes);
  payload.data.assign(text, text + count);
  return true;
}

struct CSingleInstance::Impl {
  std::string path;
  std::unique_ptr<QLocalSocket> client;
  std::unique_ptr<QLocalServer> server;
  Handler handler;

  void Accept() {
    while (QLocalSocket* socket = server->nextPendingConnection()) {
      if (!PeerIsSameUser(socket->socketDescriptor())) {
        socket->abort();
        socket->deleteLater();
        continue;
      }
      // The buffer is held by the readyRead connection and the timer is a child of the socket, so
      // both last as long as the socket needs them.
      auto received = std::make_shared<QByteArray>();
      auto* stalled = new QTimer(socket);
      stalled->setSingleShot(true);
      QObject::connect(stalled, &QTimer::timeout, socket, [socket] { socket->abort(); });
      stalled->start(kStalledPayloadMs);
      QObject::connect(socket, &QLocalSocket::disconnected, socket, [socket] { socket->deleteLater(); });
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, received, stalled] {
        Read(socket, *received, stalled);
      });
      // Bytes that arrived before readyRead was connected may bring no further signal, so they are
      // read here.
      if (socket->bytesAvailable() > 0) Read(socket, *received, stalled);
    }
  }

  // Runs for each piece that arrives and returns until the head and count bytes are in. A 12-byte
  // payload arriving as 5 and 7 bytes stops at the first size test, then passes whole.
  void Read(QLocalSocket* socket, QByteArray& received, QTimer* stalled) {
    received.append(socket->readAll());
    const auto* bytes = reinterpret_cast<const BYTE*>(received.constData());
    const auto size = static_cast<std::size_t>(received.size());
    if (size < kHeadBytes) return;
    const DWORD count = ReadDword(bytes + 4);
    // Tested as soon as the head is in, so a refused count is dropped without gathering its bytes.
    if (count > kMaxCopyDataBytes || count % 2 != 0) {
      socket->abort();
      return;
    }
    if (size < kHeadBytes + count) return;
    // The handler may take longer than the timer allows, and a timeout would then cut off the
    // waiting sender.
    stalled->stop();
    CopyDataPayload payload;
    if (!ReadCopyDataPayload(bytes, size, payload)) {
      socket->abort();
      return;
    }
    // Later bytes on this socket must not start the handler a second time.
    QObject::disconnect(socket, &QLocalSocket::readyRead, nullptr, nullptr);
    // The handler may run modal loops; the socket may go meanwhile.
    QPointer<QLocalSocket> guard(socket);
    const LRESULT result = handler ? handler(payload) : 0;
    if (!guard) return;
    std::vector<BYTE> answer;
    AppendDword(answer, static_cast<DWORD>(result));
    socket->write(reinterpret_cast<const char*>(answer.data()), static_cast<qint64>(answer.size()));
    socket->flush();
    // Closes once pending bytes are written; abort would throw the answer away.
    socket->disconnectFromServer();
  }
};

CSingleInstance::CSingleInstance() : m_impl(std::make_unique<Impl>()) {}

CSingleInstance::~CSingleInstance() { Release(); }

std::string CSingleInstance::SocketPathFor(const char* name) {
  std::string folder;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  // The variable counts only as an absolute path to a directory this user owns. The temporary
  // folder may be shared, so the user id in the name keeps users apart: "a/b" for user 1000 ends
  // in "a_b-1000".
  if (runtime && *runtime == '/' && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid())
    folder = runtime;
  else
    folder = QDir::tempPath().toStdString();
  std::string base = name && *name ? name : "program";
  for (char& c : base)
    if (c == '/' || static_cast<unsigned char>(c) < 0x20) c = '_';
  return folder + "/" + base + "-" + std::to_string(::getuid());
}

bool CSingleInstance::AnotherInstanceRuns(const char* name) {
  Impl& d = *m_impl;
  Release();
  // Stays set when the result is false, because Listen uses it.
  d.path = SocketPathFor(name);
  if (!OwnSocketFile(d.path)) return false;
  d.client = std::make_unique<QLocalSocket>();
  d.client->connectToServer(QString::fromStdString(d.path));
  if (!d.client->waitForConnected(1000)) {
    d.client.reset();
    return false;
  }
  return true;
}

// Uses up the connection whatever the outcome, so another call needs AnotherInstanceRuns first.
bool CSingleInstance::Forward(const std::vector<BYTE>& payload, LRESULT* result) {
  Impl& d = *m_impl;
  if (!d.client) return false;
  QLocalSocket& socket = *d.client;
  bool answered = false;
  if (socket.write(reinterpret_cast<const char*>(payload.data()), static_cast<qint64>(payload.size())) ==
          static_cast<qint64>(payload.size()) &&
      socket.waitForBytesWritten(5000)) {
    QByteArray answer;
    while (answer.size() < 4) {
      // Bytes already buffered are taken before waiting, since the wait is for new ones; the
      // answer may come in pieces.
      if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(kAnswerWaitMs)) break;
      answer.append(socket.read(4 - answer.size()));
    }
    if (answer.size() == 4) {
      // The step through LONG keeps the sign: FF FF FF FF comes back as -1 even where LRESULT is
      // wider.
      if (result) *result = static_cast<LRESULT>(static_cast<LONG>(ReadDword(reinterpret_cast<const BYTE*>(answer.constData()))));
      answered = true;
    }
  }
  socket.abort();
  d.client.reset();
  return answered;
}

bool CSingleInstance::Listen() {
  Impl& d = *m_impl;
  d.client.reset();
  if (d.path.empty()) return false;
  // A socket file of ours that nobody answered is a program that went away.
  if (OwnSocketFile(d.path)) ::unlink(d.path.c_str());
  d.server = std::make_unique<QLocalServer>();
  // Takes effect only when set before listen, which creates the socket file with these
  // permissions.
  d.server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!d.server->listen(QString::fromStdString(d.path))) {
    d.server.reset();
    return false;
  }
  QObject::connect(d.server.get(), &QLocalServer::newConnection, d.server.get(), [&d] { d.Accept(); });
  return true;
}

// The path and the handler stay, so Listen can follow without setting them again.
void CSingleInstance::Release() {
  Impl& d = *m_impl;
  d.client.reset();
  if (d.server) {
    d.server->close();
    d.server.reset();
  }
}

bool CSingleInstance::IsListening() const { return m_impl->server && m_impl->server->isListening(); }

void CSingleInstance::SetHandler(Handler handler) { m_impl->handler = std::move(handler); }
