// A stand-in for the speech server in tests: takes the server's command
// line (--host, --port, --alias, and --api-key-file when requests need the
// key), reads the key file before it binds, and serves GET /v1/models and
// POST /v1/chat/completions on the given host and port. Without a key file
// every request is accepted; with one, a request without the matching
// "Authorization: Bearer <key>" is answered 401.
//
// It follows the JSON object in "standin-control.json" beside the program,
// re-read for every request (members read at start-up are marked so):
//   bindDelayMs        wait before binding (start-up)
//   exitAfterMs        exit with status 3 this long after starting (start-up)
//   ignoreSigterm      keep running on SIGTERM (start-up)
//   unavailableProbes  answer the first N model-list requests with 503
//   readiness          "listed" (default), "never" (always 503), "withoutModel",
//                      "emptyList", "notObjects" (a string beside the model)
//   transcript         the text after "<asr_text>" in the answer's content
//   content            the whole content instead (any JSON value)
//   chatStatus         the answer's status (302 adds a Location header)
//   chatBody           the answer's raw body instead
//   chatDelayMs        wait before answering a chat request
//   chatDripMs         send the chat answer's body one byte per this many ms
//   transcriptBytes    a transcript of this many letters instead
//   dieDuringRequest   exit with status 4 once a chat request has arrived
//   transcripts        object: model file name (of -m) -> transcript, before
//                      "transcript"
//   failChatRequest    object: model file name -> n; the n-th chat request of
//                      that model's server is answered 500
//   dieOnChatRequest   object: model file name -> n; exit with status 4 when
//                      the n-th chat request of that model's server arrives
//   modelChatDelayMs   object: model file name -> wait before answering a chat
//                      request of that model's server
//   recordBodies       write request bodies to files (default true)
// Everything it sees is appended to "standin-events.jsonl" beside it: one
// "start" event (process ids, arguments, key, key file mode, inherited
// descriptors, environment) and one "request" event per request, whose body
// is kept in the file named by its "bodyFile".

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString g_folder;

// The names of the server's own settings variables that reached it.
QJsonArray llamaVariables()
{
    QJsonArray names;
    for (char** variable = environ; *variable; ++variable) {
        const QByteArray entry(*variable);
        if (entry.startsWith("LLAMA_ARG_"))
            names.append(QString::fromLatin1(entry.left(entry.indexOf('='))));
    }
    return names;
}
int g_requestCount = 0;
int g_probeCount = 0;
int g_chatCount = 0;
QString g_modelFile;

QJsonArray openDescriptors()
{
    QJsonArray result;
    DIR* directory = ::opendir("/proc/self/fd");
    if (!directory)
        return result;
    const int own = ::dirfd(directory);
    while (const dirent* entry = ::readdir(directory)) {
        const int fd = std::atoi(entry->d_name);
        if (entry->d_name[0] == '.' || fd <= 2 || fd == own)
            continue;
        char target[4096] = {};
        const QByteArray link = QByteArray("/proc/self/fd/") + entry->d_name;
        const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
        result.append(QStringLiteral("%1 -> %2")
                          .arg(fd)
                          .arg(QString::fromLocal8Bit(target, int(std::max<ssize_t>(length, 0)))));
    }
    ::closedir(directory);
    return result;
}

QJsonObject control()
{
    QFile file(g_folder + QStringLiteral("/standin-control.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

void record(const QJsonObject& event)
{
    QFile file(g_folder + QStringLiteral("/standin-events.jsonl"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(QJsonDocument(event).toJson(QJsonDocument::Compact) + '\n');
}

QString argument(const QStringList& arguments, const QString& name)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

struct Request {
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;
};

QByteArray responseHead(int status, qint64 bodySize, const QByteArray& extraHeaders)
{
    static const QMap<int, QByteArray> reasons{{200, "OK"},
                                               {201, "Created"},
                                               {302, "Found"},
                                               {401, "Unauthorized"},
                                               {404, "Not Found"},
                                               {500, "Internal Server Error"},
                                               {503, "Service Unavailable"}};
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasons.value(status, "Status") + "\r\n";
    head += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(bodySize) + "\r\n";
    head += extraHeaders;
    head += "Connection: close\r\n\r\n";
    return head;
}

void respond(QTcpSocket* socket, int status, const QByteArray& body, const QByteArray& extraHeaders = {})
{
    socket->write(responseHead(status, body.size(), extraHeaders) + body);
    socket->disconnectFromHost();
}

// The head at once, then the body a byte at a time: never silent for long,
// never done.
void drip(QTcpSocket* socket, int status, const QByteArray& body, int intervalMs)
{
    socket->write(responseHead(status, body.size(), {}));
    auto* timer = new QTimer(socket);
    auto sent = std::make_shared<qsizetype>(0);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, body, sent] {
        if (*sent < body.size())
            socket->write(body.mid((*sent)++, 1));
    });
    timer->start(intervalMs);
}

QByteArray modelList(const QString& alias, const QString& mode)
{
    QJsonArray data;
    if (mode == QLatin1String("withoutModel"))
        data.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("another-model")}});
    else if (mode == QLatin1String("notObjects"))
        data = QJsonArray{QStringLiteral("loose"), QJsonObject{{QStringLiteral("id"), alias}}};
    else if (mode != QLatin1String("emptyList"))
        data.append(
            QJsonObject{{QStringLiteral("id"), alias}, {QStringLiteral("object"), QStringLiteral("model")}});
    return QJsonDocument(QJsonObject{{QStringLiteral("object"), QStringLiteral("list")},
                                     {QStringLiteral("data"), data}})
        .toJson(QJsonDocument::Compact);
}

// The member of a per-model object for this server's model, or undefined.
QJsonValue forModel(const QJsonObject& script, const QString& name)
{
    return script.value(name).toObject().value(g_modelFile);
}

QByteArray completion(const QJsonObject& script)
{
    const int transcriptBytes = script.value(QStringLiteral("transcriptBytes")).toInt();
    const QString transcript = transcriptBytes > 0
                                   ? QString(transcriptBytes, QLatin1Char('a'))
                                   : forModel(script, QStringLiteral("transcripts"))
                                         .toString(script.value(QStringLiteral("transcript"))
                                                       .toString(QStringLiteral("Hello from the stand-in.")));
    const QJsonValue content = script.contains(QStringLiteral("content"))
                                   ? script.value(QStringLiteral("content"))
                                   : QJsonValue(QStringLiteral("language English<asr_text>") + transcript);
    const QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")},
                              {QStringLiteral("content"), content}};
    const QJsonObject choice{{QStringLiteral("index"), 0}, {QStringLiteral("message"), message}};
    return QJsonDocument(QJsonObject{{QStringLiteral("choices"), QJsonArray{choice}}})
        .toJson(QJsonDocument::Compact);
}

void handle(QTcpSocket* socket, const Request& request, const QString& alias, const QString& key)
{
    const QJsonObject script = control();
    const int number = ++g_requestCount;
    QJsonObject event{
        {QStringLiteral("event"), QStringLiteral("request")},
        {QStringLiteral("number"), number},
        {QStringLiteral("method"), QString::fromLatin1(request.method)},
        {QStringLiteral("path"), QString::fromLatin1(request.path)},
        {QStringLiteral("authorization"), QString::fromLatin1(request.headers.value("authorization"))},
        {QStringLiteral("hasAuthorization"), request.headers.contains("authorization")},
        {QStringLiteral("contentType"), QString::fromLatin1(request.headers.value("content-type"))},
        {QStringLiteral("bodySize"), request.body.size()}};
    if (!request.body.isEmpty() && script.value(QStringLiteral("recordBodies")).toBool(true)) {
        const QString name = QStringLiteral("request-%1-%2.body").arg(::getpid()).arg(number);
        QFile body(g_folder + QLatin1Char('/') + name);
        if (body.open(QIODevice::WriteOnly))
            body.write(request.body);
        event.insert(QStringLiteral("bodyFile"), name);
    }
    record(event);

    if (!key.isEmpty() && request.headers.value("authorization") != "Bearer " + key.toUtf8()) {
        respond(socket, 401, R"({"error":{"code":401,"message":"Invalid API Key"}})");
        return;
    }
    if (request.method == "GET" && request.path == "/v1/models") {
        const int probe = ++g_probeCount;
        const QString mode = script.value(QStringLiteral("readiness")).toString(QStringLiteral("listed"));
        if (mode == QLatin1String("never") ||
            probe <= script.value(QStringLiteral("unavailableProbes")).toInt())
            respond(socket, 503, R"({"error":{"code":503,"message":"Loading model"}})");
        else
            respond(socket, 200, modelList(alias, mode));
        return;
    }
    if (request.method == "POST" && request.path == "/v1/chat/completions") {
        const int chat = ++g_chatCount;
        if (script.value(QStringLiteral("dieDuringRequest")).toBool() ||
            forModel(script, QStringLiteral("dieOnChatRequest")).toInt() == chat) {
            std::fprintf(stderr, "stand-in: dying in the middle of a request\n");
            ::_exit(4);
        }
        const int status = forModel(script, QStringLiteral("failChatRequest")).toInt() == chat
                               ? 500
                               : script.value(QStringLiteral("chatStatus")).toInt(200);
        const QByteArray body = script.contains(QStringLiteral("chatBody"))
                                    ? script.value(QStringLiteral("chatBody")).toString().toUtf8()
                                    : completion(script);
        const QByteArray extra = status == 302 ? QByteArray("Location: /elsewhere\r\n") : QByteArray();
        const int drippingMs = script.value(QStringLiteral("chatDripMs")).toInt();
        if (drippingMs > 0) {
            drip(socket, status, body, drippingMs);
            return;
        }
        const int delay = forModel(script, QStringLiteral("modelChatDelayMs"))
                              .toInt(script.value(QStringLiteral("chatDelayMs")).toInt());
        QTimer::singleShot(delay, socket,
                           [socket, status, body, extra] { respond(socket, status, body, extra); });
        return;
    }
    respond(socket, 404, R"({"error":{"code":404,"message":"File Not Found"}})");
}

// Reads one request per connection (the responses close the connection).
void serve(QTcpSocket* socket, const QString& alias, const QString& key)
{
    struct Pending {
        QByteArray buffer;
        std::optional<Request> head; // once the header block is in
        qsizetype bodyStart = 0;
        qsizetype length = 0;
    };
    auto pending = std::make_shared<Pending>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, pending, alias, key] {
        pending->buffer += socket->readAll();
        if (!pending->head) {
            const qsizetype headEnd = pending->buffer.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            Request request;
            const QList<QByteArray> lines = pending->buffer.left(headEnd).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.path = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                           lines[i].mid(colon + 1).trimmed());
            }
            pending->length = request.headers.value("content-length", "0").toLongLong();
            pending->bodyStart = headEnd + 4;
            pending->head = std::move(request);
        }
        if (pending->buffer.size() - pending->bodyStart < pending->length)
            return;
        Request request = std::move(*pending->head);
        request.body = pending->buffer.mid(pending->bodyStart, pending->length);
        QObject::disconnect(socket, &QTcpSocket::readyRead, socket, nullptr);
        handle(socket, request, alias, key);
    });
}

} // namespace

int main(int argc, char** argv)
{
    // Before Qt opens descriptors of its own: what the parent let through.
    const QJsonArray inherited = openDescriptors();
    QCoreApplication application(argc, argv);
    g_folder = QCoreApplication::applicationDirPath();
    const QStringList arguments = application.arguments().mid(1);
    const QJsonObject script = control();
    if (script.value(QStringLiteral("ignoreSigterm")).toBool())
        std::signal(SIGTERM, SIG_IGN);

    const QString keyFile = argument(arguments, QStringLiteral("--api-key-file"));
    QString key;
    QJsonValue keyFileMode;
    if (!keyFile.isEmpty()) {
        struct stat info {};
        if (::stat(QFile::encodeName(keyFile).constData(), &info) == 0)
            keyFileMode = QString::number(info.st_mode & 07777, 8);
        QFile file(keyFile);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "stand-in: cannot read the key file %s\n", qPrintable(keyFile));
            return 2;
        }
        key = QString::fromUtf8(file.readAll()).trimmed();
    }
    record({{QStringLiteral("event"), QStringLiteral("start")},
            {QStringLiteral("pid"), qint64(::getpid())},
            {QStringLiteral("parent"), qint64(::getppid())},
            {QStringLiteral("arguments"), QJsonArray::fromStringList(arguments)},
            {QStringLiteral("key"), key},
            {QStringLiteral("keyFileMode"), keyFileMode},
            {QStringLiteral("descriptors"), inherited},
            {QStringLiteral("groqKeyPresent"), qEnvironmentVariableIsSet("GROQ_API_KEY")},
            {QStringLiteral("llamaKeyPresent"), qEnvironmentVariableIsSet("LLAMA_API_KEY")},
            {QStringLiteral("llamaVariables"), llamaVariables()},
            {QStringLiteral("configurationHome"), qEnvironmentVariable("XDG_CONFIG_HOME")},
            {QStringLiteral("workingFolder"), QDir::currentPath()}});
    std::printf("stand-in %d: loading model %s\n", int(::getpid()),
                qPrintable(argument(arguments, QStringLiteral("-m"))));
    std::fflush(stdout);
    std::fprintf(stderr, "stand-in %d: diagnostics on standard error\n", int(::getpid()));

    const int exitAfter = script.value(QStringLiteral("exitAfterMs")).toInt(-1);
    if (exitAfter >= 0) {
        QTimer::singleShot(exitAfter, [] {
            std::fprintf(stderr, "stand-in: exiting as scripted\n");
            ::_exit(3);
        });
    }

    const QString alias = argument(arguments, QStringLiteral("--alias"));
    g_modelFile = QFileInfo(argument(arguments, QStringLiteral("-m"))).fileName();
    const quint16 port = quint16(argument(arguments, QStringLiteral("--port")).toUInt());
    QTcpServer server;
    QTimer::singleShot(script.value(QStringLiteral("bindDelayMs")).toInt(), [&] {
        if (!server.listen(QHostAddress(argument(arguments, QStringLiteral("--host"))), port)) {
            std::fprintf(stderr, "stand-in: cannot bind port %u: %s\n", port,
                         qPrintable(server.errorString()));
            ::_exit(1);
        }
        std::printf("stand-in %d: listening on port %u\n", int(::getpid()), port);
        std::fflush(stdout);
    });
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = server.nextPendingConnection())
            serve(socket, alias, key);
    });
    return application.exec();
}
