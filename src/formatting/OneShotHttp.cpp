/*
 * Writes one HTTP/1.1 request by hand to a fresh socket and parses the answer as its bytes come
 * in. The coroutine at the end checks the address, builds an exchange in its own frame and
 * suspends until that exchange has ended. The exchange feeds what the socket delivers to an
 * incremental parser, and the parser's state, a socket error, the limits or a cancellation settles
 * the ending. The first ending wins: it stops the limits, cuts the socket's signals and resumes
 * the coroutine through the event loop. The answer and the failure are then read from the
 * exchange, so it has to live until the response is built.
 */
#include "formatting/OneShotHttp.h"

#include "core/EngineError.h"

#include <QLocale>
#include <QSslSocket>
#include <algorithm>
#include <coroutine>
#include <memory>
#include <optional>

namespace olvarin {

namespace {

const QByteArray crlf = "\r\n";

// Reads an HTTP/1.1 answer as its bytes arrive. Interim (1xx) answers are
// skipped; the body ends at its Content-Length, with the last chunk of a
// chunked body, or when the connection closes.
class AnswerReader {
public:
    enum class State { incomplete, complete, malformed };

    AnswerReader(qint64 maxBodyBytes, bool bodiless) : m_maxBodyBytes(maxBodyBytes), m_bodiless(bodiless) {}

    // One arrival may cross several stages, so steps run until one reports that it needs more
    // bytes or reading is over. Bytes that follow the answer's end stay in the buffer and are not
    // looked at.
    State add(const QByteArray& bytes)
    {
        m_buffer += bytes;
        while (m_stage != Stage::done && m_stage != Stage::malformed && step()) {
        }
        return state();
    }

    // The connection ended: a body that ends with it is complete.
    State closed()
    {
        if (m_stage == Stage::untilClose)
            m_stage = Stage::done;
        return state();
    }

    int status() const { return m_status; }
    const QByteArray& body() const { return m_body; }
    bool tooLarge() const { return m_tooLarge; }

private:
    // A head leads to sized, untilClose, chunkSize or straight to done. A chunked body goes round
    // chunkSize, chunkData and chunkEnd until a chunk of size zero leads to trailer, and an empty
    // line there ends it. No step leaves done or malformed.
    enum class Stage { head, sized, untilClose, chunkSize, chunkData, chunkEnd, trailer, done, malformed };

    // Far more than any answer's head or chunk line holds.
    static constexpr qsizetype maxHeadBytes = 64 * 1024;
    // Tested only while no line end has been found, so it bounds what is buffered in the wait for
    // one.
    static constexpr qsizetype maxLineBytes = 8 * 1024;

    State state() const
    {
        if (m_stage == Stage::done)
            return State::complete;
        return m_stage == Stage::malformed ? State::malformed : State::incomplete;
    }

    // One step of reading; false when it needs more bytes.
    bool step()
    {
        switch (m_stage) {
        case Stage::head:
            return readHead();
        case Stage::sized:
        case Stage::chunkData: {
            // The minimum is taken in 64 bits because a chunk may announce more than a qsizetype
            // holds on some platforms. The result fits, as it is at most the buffer's size.
            const qsizetype taken = qsizetype(std::min<qint64>(m_remaining, m_buffer.size()));
            append(m_buffer.first(taken));
            m_buffer.remove(0, taken);
            m_remaining -= taken;
            // append() may just have ended the reading because the body grew too large. Without
            // the test for done, the next line would move a chunked answer on to chunkEnd and
            // reading would go on.
            if (m_remaining > 0 || m_stage == Stage::done)
                return false;
            m_stage = m_stage == Stage::sized ? Stage::done : Stage::chunkEnd;
            return true;
        }
        case Stage::untilClose:
            // The buffer is handed over whole and left empty. The stage does not advance here:
            // closed() completes such a body, or append() when it exceeds the limit.
            append(std::exchange(m_buffer, {}));
            return false;
        case Stage::chunkSize: {
            const std::optional<QByteArray> line = takeLine();
            if (!line)
                return false;
            bool valid = false;
            // A chunk line may carry an extension after a semicolon, which is ignored: "1a;name=x"
            // gives the digits "1a", a chunk of 26 bytes.
            const qsizetype extension = line->indexOf(';');
            const QByteArray digits = (extension < 0 ? *line : line->first(extension)).trimmed();
            m_remaining = digits.toLongLong(&valid, 16);
            // The conversion accepts a leading plus sign, which a chunk size may not have, so it
            // is refused separately. A size too large for 64 bits makes the conversion fail and
            // ends here as well.
            if (!valid || digits.isEmpty() || m_remaining < 0 || digits.startsWith('+')) {
                m_stage = Stage::malformed;
                return false;
            }
            m_stage = m_remaining == 0 ? Stage::trailer : Stage::chunkData;
            return true;
        }
        case Stage::chunkEnd: {
            const std::optional<QByteArray> line = takeLine();
            if (!line)
                return false;
            // The data of a chunk must be followed at once by a line end. Anything else means that
            // the announced size and the data disagree, and no later size could be trusted.
            m_stage = line->isEmpty() ? Stage::chunkSize : Stage::malformed;
            return true;
        }
        case Stage::trailer: {
            const std::optional<QByteArray> line = takeLine();
            if (!line)
                return false;
            // Trailer fields are read and dropped; only the empty line after them matters.
            if (line->isEmpty())
                m_stage = Stage::done;
            return true;
        }
        case Stage::done:
        case Stage::malformed:
            return false;
        }
        return false;
    }

    bool readHead()
    {
        // Nothing of the head is parsed before its empty line is there, so a head split over
        // several arrivals is searched again from its start each time.
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (m_buffer.size() > maxHeadBytes)
                m_stage = Stage::malformed;
            return false;
        }
        // Splitting at the line feed leaves a carriage return at the end of the lines; the
        // trimming below takes it off.
        const QList<QByteArray> lines = m_buffer.first(end).split('\n');
        m_buffer.remove(0, end + 4);

        const QByteArray statusLine = lines.first().trimmed();
        bool validStatus = false;
        // In "HTTP/1.1 200 OK" the version fills positions 0 to 7, the space is at 8 and the code
        // is at 9 to 11. mid() tolerates a short line, and the size test below runs before
        // position 8 is read.
        const int status = statusLine.mid(9, 3).toInt(&validStatus);
        if (!statusLine.startsWith("HTTP/1.") || statusLine.size() < 12 || statusLine[8] != ' ' ||
            !validStatus || status < 100 || status > 999) {
            m_stage = Stage::malformed;
            return false;
        }
        std::optional<qint64> length;
        bool chunked = false;
        bool otherCoding = false;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            // A line with no colon, or with nothing before it, is passed over and does not spoil
            // the answer.
            if (colon <= 0)
                continue;
            const QByteArray name = lines[i].first(colon).trimmed().toLower();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            if (name == "content-length") {
                bool valid = false;
                const qint64 announced = value.toLongLong(&valid);
                // A repeated Content-Length is accepted when it gives the same number. Two
                // different ones leave the body's end undecided, so the answer is malformed.
                if (!valid || announced < 0 || value.startsWith('+') || (length && *length != announced)) {
                    m_stage = Stage::malformed;
                    return false;
                }
                length = announced;
            } else if (name == "transfer-encoding") {
                // The coding applied last decides how the body ends: "gzip, chunked" is read in
                // chunks, while a list ending in anything else runs until the connection closes.
                chunked = value.split(',').last().trimmed().toLower() == "chunked";
                otherCoding = !chunked;
            }
        }
        // An interim answer; the real one follows. Nothing here asks to switch protocols.
        if (status < 200) {
            if (status == 101)
                m_stage = Stage::malformed;
            // After another interim answer the stage is still head, so the loop goes on to the
            // next head, which may already be in the buffer.
            return status != 101;
        }
        m_status = status;
        // The order of these tests matters. An answer to HEAD may announce a length for a body
        // that never comes, so bodiless answers are settled first. Chunked coding then takes
        // precedence over a Content-Length. An announced length above the limit ends the reading
        // before any of the body is stored.
        if (m_bodiless || status == 204 || status == 304)
            m_stage = Stage::done;
        else if (chunked)
            m_stage = Stage::chunkSize;
        else if (otherCoding || !length)
            m_stage = Stage::untilClose;
        else if (*length > m_maxBodyBytes)
            endTooLarge();
        else {
            m_remaining = *length;
            m_stage = m_remaining == 0 ? Stage::done : Stage::sized;
        }
        return true;
    }

    // Returns nothing both when the line is still incomplete and when it has grown too long. The
    // second case also sets the stage to malformed, so callers can return false either way and the
    // loop stops.
    std::optional<QByteArray> takeLine()
    {
        const qsizetype end = m_buffer.indexOf(crlf);
        if (end < 0) {
            if (m_buffer.size() > maxLineBytes)
                m_stage = Stage::malformed;
            return std::nullopt;
        }
        QByteArray line = m_buffer.first(end);
        m_buffer.remove(0, end + 2);
        return line;
    }

    // The size is tested before copying, so the stored body never exceeds the limit. With a limit
    // of 10 and 6 bytes held, 4 more are kept, while 5 more drop the whole body.
    void append(QByteArrayView bytes)
    {
        if (m_body.size() + bytes.size() > m_maxBodyBytes)
            endTooLarge();
        else
            m_body += bytes;
    }

    // An oversized body counts as a complete answer, not as a failure: the status stays available
    // and only the body is given up.
    void endTooLarge()
    {
        m_tooLarge = true;
        m_body.clear();
        m_stage = Stage::done;
    }

    qint64 m_maxBodyBytes;
    bool m_bodiless;
    Stage m_stage = Stage::head;
    QByteArray m_buffer;
    int m_status = 0;
    // Bytes still to come of a sized body or of the current chunk.
    qint64 m_remaining = 0;
    QByteArray m_body;
    bool m_tooLarge = false;
};

// Accept-Language as Qt's HTTP layer sends it, from the system's locale.
QByteArray acceptLanguage()
{
    // "de_DE" becomes "de-DE,en,*" and "en_US" becomes "en-US,*", since English need not be named
    // twice. The "C" locale names no language and gives "en,*".
    const QString locale = QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-'));
    if (locale == QLatin1String("C"))
        return "en,*";
    if (locale.startsWith(QLatin1String("en-")))
        return locale.toLatin1() + ",*";
    return locale.toLatin1() + ",en,*";
}

// Builds the complete bytes before any connection exists. The request's own headers are copied as
// they are, and Content-Length is written even for an empty body, as 0.
QByteArray wireRequest(const HttpRequest& request)
{
    const QUrl& url = request.url;
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    // The request line needs a path even when the address has none.
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // QUrl returns an IPv6 host without its brackets, but the Host header needs them to tell the
    // address from the port: "::1" with port 8080 becomes "[::1]:8080".
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());

    QByteArray wire = request.method + ' ' + target + " HTTP/1.1" + crlf;
    wire += "Host: " + host + crlf;
    for (const auto& [name, value] : request.headers)
        wire += name + ": " + value + crlf;
    wire += "Content-Length: " + QByteArray::number(request.body.size()) + crlf;
    wire += "Connection: close" + crlf;
    // A language header set by the caller is kept and not sent twice.
    if (request.header("Accept-Language").isEmpty())
        wire += "Accept-Language: " + acceptLanguage() + crlf;
    return wire + crlf + request.body;
}

using http::Ending;

// One request on one connection: connects, sends the request once, reads the
// answer, and ends at the answer's end, a failure, the time-out or the
// token's cancellation, whichever comes first.
class Exchange : public QObject {
public:
    Exchange(const HttpRequest& request, Clock& clock, CancellationToken cancel)
        : m_wire(wireRequest(request)),
          m_limits(request, clock, std::move(cancel), [this](Ending ending) { end(ending); }),
          m_reader(request.maxBodyBytes, request.method == "HEAD")
    {
        const bool encrypted = request.url.scheme() == QLatin1String("https");
        // A plain connection loads no TLS library.
        QSslSocket* secure = encrypted ? new QSslSocket : nullptr;
        m_socket.reset(secure ? secure : new QTcpSocket);
        // Over TLS the request waits for the end of the handshake, otherwise for the connection.
        // These two handlers are the only places that write it, and one of them is connected,
        // which keeps the request to a single send.
        if (secure)
            connect(secure, &QSslSocket::encrypted, this, [this] { m_socket->write(m_wire); });
        else
            connect(m_socket.get(), &QAbstractSocket::connected, this, [this] { m_socket->write(m_wire); });
        connect(m_socket.get(), &QIODevice::readyRead, this, [this] { read(); });
        connect(m_socket.get(), &QAbstractSocket::disconnected, this, [this] { closed(); });
        connect(m_socket.get(), &QAbstractSocket::errorOccurred, this,
                [this](QAbstractSocket::SocketError error) {
                    // The peer closing is no failure in itself, since it is how a body without a
                    // length ends. closed() decides from what has been read.
                    if (error == QAbstractSocket::RemoteHostClosedError)
                        closed();
                    else
                        fail(http::transportKind(error), m_socket->errorString());
                });
        connect(m_socket.get(), &QIODevice::bytesWritten, this, [this] { m_limits.progress(); });
        if (secure)
            connect(secure, &QSslSocket::encryptedBytesWritten, this, [this] { m_limits.progress(); });

        // The limits may end the exchange from within start(), in which case no connection is
        // opened. The socket has to exist by now because end() uses it.
        m_limits.start();
        if (m_ending != Ending::pending)
            return;
        const QString host = request.url.host();
        const auto port = quint16(request.url.port(encrypted ? 443 : 80));
        if (secure)
            secure->connectToHostEncrypted(host, port);
        else
            m_socket->connectToHost(host, port);
    }

    ~Exchange() override
    {
        // Aborting the socket below must not call back into a half-destroyed exchange.
        QObject::disconnect(m_socket.get(), nullptr, this, nullptr);
        m_limits.stop();
    }

    // Resumes the awaiting coroutine once the exchange has ended.
    auto ended()
    {
        // If the exchange ended in its constructor, the coroutine goes on without suspending and
        // no handle is stored. There is room for one handle, so only one coroutine may wait.
        struct Awaiter {
            Exchange& exchange;
            bool await_ready() const { return exchange.m_ending != Ending::pending; }
            void await_suspend(std::coroutine_handle<> handle) { exchange.m_handle = handle; }
            Ending await_resume() const { return exchange.m_ending; }
        };
        return Awaiter{*this};
    }

    const AnswerReader& answer() const { return m_reader; }
    const TransportError& failure() const { return m_failure; }

private:
    void read()
    {
        m_limits.progress();
        switch (m_reader.add(m_socket->readAll())) {
        case AnswerReader::State::complete:
            end(Ending::answered);
            break;
        case AnswerReader::State::malformed:
            fail(TransportErrorKind::other, QStringLiteral("The answer could not be read."));
            break;
        case AnswerReader::State::incomplete:
            break;
        }
    }

    // Both the disconnected signal and the remote-close error lead here. Bytes still in the socket
    // are read first; telling the parser about the end before that would complete a body without
    // its tail. An answer that announced 100 bytes and brought 60 is still incomplete afterwards
    // and fails.
    void closed()
    {
        if (m_ending != Ending::pending)
            return;
        read();
        if (m_ending != Ending::pending)
            return;
        if (m_reader.closed() == AnswerReader::State::complete)
            end(Ending::answered);
        else
            fail(TransportErrorKind::cannotConnect,
                 QStringLiteral("The connection closed before the whole answer arrived."));
    }

    // The failure is stored before end() so that it is in place when the coroutine resumes. A late
    // error cannot replace it, because the first test returns once an ending is set.
    void fail(TransportErrorKind kind, const QString& text)
    {
        if (m_ending != Ending::pending)
            return;
        m_failure = TransportError(kind, text);
        end(Ending::failed);
    }

    void end(Ending ending)
    {
        if (m_ending != Ending::pending)
            return;
        m_ending = ending;
        m_limits.stop();
        // The queued call below has this object as its context, so Qt drops it if the exchange is
        // destroyed before it runs.
        QObject::disconnect(m_socket.get(), nullptr, this, nullptr);
        // Resumed from the event loop: the awaiting coroutine destroys the
        // socket, which may be emitting a signal right now.
        if (m_handle)
            QMetaObject::invokeMethod(
                this, [handle = m_handle] { handle.resume(); }, Qt::QueuedConnection);
    }

    // Kept as a member because it is written later, when the connection is ready.
    QByteArray m_wire;
    http::ExchangeLimits m_limits;
    AnswerReader m_reader;
    std::unique_ptr<QTcpSocket> m_socket;
    Ending m_ending = Ending::pending;
    TransportError m_failure{TransportErrorKind::other, {}};
    std::coroutine_handle<> m_handle;
};

} // namespace

// The request is taken by value because the coroutine uses it after suspending. The clock is only
// referenced and must outlive the task.
QCoro::Task<HttpResponse> performHttpOnce(HttpRequest request, Clock& clock, CancellationToken cancel)
{
    // A token cancelled beforehand ends the call before any socket is made.
    cancel.throwIfCancelled();
    const QString scheme = request.url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        throw TransportError(TransportErrorKind::other, QStringLiteral("The address is not a web address."));
    Exchange exchange(request, clock, cancel);
    const Ending ending = co_await exchange.ended();
    http::throwUnlessAnswered(ending, request, exchange.failure());
    const AnswerReader& answer = exchange.answer();
    // The caller still learns the status, with an empty body and the last field set to tell this
    // from an answer that had none.
    if (answer.tooLarge()) {
        qCDebug(http::httpLog) << "answer too large:" << request.url.path();
        co_return HttpResponse{answer.status(), {}, true};
    }
    co_return HttpResponse{answer.status(), answer.body()};
}

} // namespace olvarin
