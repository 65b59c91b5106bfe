/*
 * Plays a song through a Media Foundation session: openSource() turns the path into a media
 * source, buildTopology() links one of its audio streams to a renderer, and open() gives that
 * topology to a new session for play() to start. setFileName(), stop() and the destructor all go
 * through close(), which takes session and source down together, so at most one song is loaded.
 * Failures while opening are kept in errorText.
 */
#include "MediaFoundationPlayer.h"
#include "MediaPlayerBackend.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

#include <mfapi.h>
#include <mferror.h>
#include <objbase.h>

using Microsoft::WRL::ComPtr;

namespace {

// How long stopping waits for the session to close before shutting it down
// anyway; closing a local file's session takes a few milliseconds.
constexpr int CloseWaitMs = 2000;

// The unsigned cast and the padding give eight hex digits: E_FAIL in step "X" reads "X failed
// (0x80004005)".
QString describe(const char *step, HRESULT hr)
{
    return QStringLiteral("%1 failed (0x%2)")
        .arg(QLatin1String(step))
        .arg(quint32(hr), 8, 16, QLatin1Char('0'));
}

// The session needs all three attributes to read the stream. Null when any step fails, which
// buildTopology() treats as not connected.
ComPtr<IMFTopologyNode> sourceNode(IMFMediaSource *source, IMFPresentationDescriptor *presentation,
                                   IMFStreamDescriptor *stream)
{
    ComPtr<IMFTopologyNode> node;
    if (FAILED(MFCreateTopologyNode(MF_TOPOLOGY_SOURCESTREAM_NODE, &node))
        || FAILED(node->SetUnknown(MF_TOPONODE_SOURCE, source))
        || FAILED(node->SetUnknown(MF_TOPONODE_PRESENTATION_DESCRIPTOR, presentation))
        || FAILED(node->SetUnknown(MF_TOPONODE_STREAM_DESCRIPTOR, stream)))
        return nullptr;
    return node;
}

// The node holds an activation object from which the session creates the renderer later, so the
// sound device is not opened here.
ComPtr<IMFTopologyNode> rendererNode()
{
    ComPtr<IMFActivate> renderer;
    ComPtr<IMFTopologyNode> node;
    if (FAILED(MFCreateAudioRendererActivate(&renderer))
        || FAILED(MFCreateTopologyNode(MF_TOPOLOGY_OUTPUT_NODE, &node))
        || FAILED(node->SetObject(renderer.Get())))
        return nullptr;
    return node;
}

// Also false when the type cannot be read, so such a stream is passed over.
bool isAudio(IMFStreamDescriptor *stream)
{
    ComPtr<IMFMediaTypeHandler> handler;
    GUID major = GUID_NULL;
    return SUCCEEDED(stream->GetMediaTypeHandler(&handler)) && SUCCEEDED(handler->GetMajorType(&major))
        && major == MFMediaType_Audio;
}

} // namespace

MediaFoundationPlayer::MediaFoundationPlayer()
{
    // Qt's windows platform has usually set up COM on this thread already;
    // a console program has not.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE, for COM already set up in the same mode, counts as success and must be balanced by
    // CoUninitialize() too. A thread in another mode gives an error, and then nothing may be
    // undone.
    comStarted = SUCCEEDED(com);
    mediaFoundationStarted = SUCCEEDED(MFStartup(MF_VERSION));
}

MediaFoundationPlayer::~MediaFoundationPlayer()
{
    // The interfaces have to be released while Media Foundation and COM are still running; left to
    // the members' own destructors, that would come too late.
    close();
    if (mediaFoundationStarted)
        MFShutdown();
    if (comStarted)
        CoUninitialize();
}

void MediaFoundationPlayer::setFileName(const QString &path)
{
    errorText.clear();
    // The old song ends even when the new one cannot be opened.
    close();
    if (!mediaFoundationStarted) {
        errorText = QStringLiteral("Media Foundation is not available");
        return;
    }
    if (open(path))
        play();
}

void MediaFoundationPlayer::play()
{
    // There is no session after stop() or a failed open, so play() cannot bring a stopped song
    // back.
    if (!session)
        return;
    // Left empty, it tells Start() to go on from the current position, which in a new session is
    // the beginning.
    PROPVARIANT fromCurrentPosition;
    PropVariantInit(&fromCurrentPosition);
    session->Start(&GUID_NULL, &fromCurrentPosition);
}

void MediaFoundationPlayer::stop()
{
    close();
}

bool MediaFoundationPlayer::open(const QString &path)
{
    HRESULT hr = openSource(path);
    if (FAILED(hr))
        return false;
    ComPtr<IMFTopology> topology;
    if (FAILED(hr = buildTopology(&topology)))
        return false;
    if (FAILED(hr = MFCreateMediaSession(nullptr, &session))) {
        errorText = describe("MFCreateMediaSession", hr);
    } else if (FAILED(hr = session->SetTopology(0, topology.Get()))) {
        errorText = describe("IMFMediaSession::SetTopology", hr);
    }
    // Drops the source along with a session that has no topology, so play() finds nothing to
    // start. The error text survives, as close() does not touch it.
    if (FAILED(hr))
        close();
    return SUCCEEDED(hr);
}

HRESULT MediaFoundationPlayer::openSource(const QString &path)
{
    ComPtr<IMFSourceResolver> resolver;
    ComPtr<IUnknown> object;
    MF_OBJECT_TYPE type = MF_OBJECT_INVALID;
    // A plain path, not a file: URL, which Wine's resolver would not open.
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    // Each step runs only if the one before succeeded, so `hr` ends up holding the first failure.
    HRESULT hr = MFCreateSourceResolver(&resolver);
    if (SUCCEEDED(hr))
        hr = resolver->CreateObjectFromURL(name.c_str(), MF_RESOLUTION_MEDIASOURCE, nullptr, &type, &object);
    if (SUCCEEDED(hr))
        hr = object.As(&source);
    if (FAILED(hr))
        errorText = describe("opening the song", hr) + QStringLiteral(": ") + QDir::toNativeSeparators(path);
    return hr;
}

// `*topology` is written only on success, and the caller then owns the reference.
HRESULT MediaFoundationPlayer::buildTopology(IMFTopology **topology)
{
    ComPtr<IMFPresentationDescriptor> presentation;
    ComPtr<IMFTopology> built;
    HRESULT hr = source->CreatePresentationDescriptor(&presentation);
    if (SUCCEEDED(hr))
        hr = MFCreateTopology(&built);
    DWORD streams = 0;
    if (SUCCEEDED(hr))
        hr = presentation->GetStreamDescriptorCount(&streams);
    bool connected = false;
    // With selected streams audio, video, audio, stream 0 is connected and streams 1 and 2 are
    // deselected.
    for (DWORD i = 0; SUCCEEDED(hr) && i < streams; ++i) {
        BOOL selected = FALSE;
        ComPtr<IMFStreamDescriptor> stream;
        if (FAILED(presentation->GetStreamDescriptorByIndex(i, &selected, &stream)))
            continue;
        // One audio stream is the song; anything else stays unread.
        if (connected || !selected || !isAudio(stream.Get())) {
            presentation->DeselectStream(i);
            continue;
        }
        ComPtr<IMFTopologyNode> from = sourceNode(source.Get(), presentation.Get(), stream.Get());
        ComPtr<IMFTopologyNode> to = rendererNode();
        // Stays false when a node is missing or the link fails, and the next audio stream is then
        // tried.
        connected = from && to && SUCCEEDED(built->AddNode(from.Get())) && SUCCEEDED(built->AddNode(to.Get()))
            && SUCCEEDED(from->ConnectOutput(0, to.Get(), 0));
    }
    // A file with no audio gets here with every call successful, so a failure code has to be put
    // in for the caller to notice.
    if (SUCCEEDED(hr) && !connected)
        hr = MF_E_INVALIDSTREAMNUMBER;
    if (FAILED(hr)) {
        errorText = describe("finding the song's audio stream", hr);
        return hr;
    }
    *topology = built.Detach();
    return S_OK;
}

void MediaFoundationPlayer::close()
{
    if (session) {
        session->Stop();
        // Shutting down before the session has closed can cut it off in the
        // middle of releasing the sound device.
        if (SUCCEEDED(session->Close())) {
            // Polls the session's event queue, dropping other events, until the closed event
            // comes, reading fails or time runs out. This blocks the calling thread, sleeping 5 ms
            // whenever the queue is empty.
            QDeadlineTimer deadline(CloseWaitMs);
            while (!deadline.hasExpired()) {
                ComPtr<IMFMediaEvent> event;
                MediaEventType type = MEUnknown;
                const HRESULT got = session->GetEvent(MF_EVENT_FLAG_NO_WAIT, &event);
                if (got == MF_E_NO_EVENTS_AVAILABLE) {
                    QThread::msleep(5);
                    continue;
                }
                if (FAILED(got) || (SUCCEEDED(event->GetType(&type)) && type == MESessionClosed))
                    break;
            }
        }
    }
    // Releasing the pointers is not enough: source and session each need an explicit Shutdown()
    // first. Both checks allow for a song that got no further than its source.
    if (source)
        source->Shutdown();
    if (session)
        session->Shutdown();
    source.Reset();
    session.Reset();
}

std::unique_ptr<MediaPlayer> makeMediaPlayer()
{
    return std::make_unique<MediaFoundationPlayer>();
}
