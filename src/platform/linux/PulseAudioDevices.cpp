// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/PulseAudioDevices.h"

#include <QSet>

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

namespace kestrum {

namespace {

// The wait before a new connection: one second after a loss, then longer while no server answers.
constexpr pa_usec_t kFirstRetryUsec = 1000 * 1000;
constexpr pa_usec_t kLongestRetryUsec = 8 * 1000 * 1000;
constexpr auto kWriteWait = std::chrono::milliseconds(500);

struct Source {
    PulseEndpoint endpoint;
    QByteArray name;
    bool running = false;
    bool mute = false;
};

QByteArray property(const pa_proplist* list, const char* key)
{
    const char* value = list ? pa_proplist_gets(list, key) : nullptr;
    return value ? QByteArray(value) : QByteArray();
}

template <typename Info> PulseEndpoint endpointOf(const Info& info, quint32 monitorOf)
{
    PulseEndpoint e;
    e.index = info.index;
    if (info.card != PA_INVALID_INDEX)
        e.card = info.card;
    e.monitor = monitorOf != PA_INVALID_INDEX;
    e.bus = property(info.proplist, PA_PROP_DEVICE_BUS);
    QByteArray description = property(info.proplist, PA_PROP_DEVICE_DESCRIPTION);
    if (description.isEmpty() && info.description)
        description = info.description;
    if (!description.isEmpty())
        e.description = QString::fromUtf8(description);
    return e;
}

} // namespace

AudioTransport pulseTransport(const QByteArray& bus)
{
    if (bus == "bluetooth")
        return AudioTransport::bluetooth;
    if (bus == "usb")
        return AudioTransport::usb;
    if (bus == "pci" || bus == "isa" || bus == "platform" || bus == "firewire")
        return AudioTransport::builtIn;
    return AudioTransport::other;
}

QList<AudioDevice> pulseDeviceList(const QList<PulseEndpoint>& sinks, const QList<PulseEndpoint>& sources)
{
    QList<AudioDevice> out;
    QSet<quint32> cards;
    auto add = [&](const PulseEndpoint& e) {
        if (e.monitor)
            return;
        if (e.card) {
            if (cards.contains(*e.card))
                return;
            cards.insert(*e.card);
        }
        out.append(AudioDevice{pulseTransport(e.bus), e.description});
    };
    for (const PulseEndpoint& e : sinks)
        add(e);
    for (const PulseEndpoint& e : sources)
        add(e);
    return out;
}

struct PulseAudioDevices::State {
    QByteArray server;
    pa_threaded_mainloop* loop = nullptr;
    pa_mainloop_api* api = nullptr;
    // Under the loop's lock.
    pa_context* context = nullptr;
    pa_time_event* retry = nullptr;
    pa_usec_t retryDelay = kFirstRetryUsec;
    int initialPending = 0;

    // The cache the readings answer from, under `mutex`.
    mutable std::mutex mutex;
    bool ready = false;
    QByteArray defaultSource;
    std::map<quint32, Source> sources;
    std::map<quint32, PulseEndpoint> sinks;

    const Source* defaultInput() const
    {
        for (const auto& [index, source] : sources)
            if (source.name == defaultSource)
                return source.endpoint.monitor ? nullptr : &source;
        return nullptr;
    }

    void connect();
    void dropContext();
    void scheduleRetry();
    void forget()
    {
        std::lock_guard lock(mutex);
        ready = false;
        defaultSource.clear();
        sources.clear();
        sinks.clear();
    }
    void storeSource(const pa_source_info& info)
    {
        Source s;
        s.endpoint = endpointOf(info, info.monitor_of_sink);
        s.name = info.name ? QByteArray(info.name) : QByteArray();
        s.running = info.state == PA_SOURCE_RUNNING;
        s.mute = info.mute != 0;
        std::lock_guard lock(mutex);
        sources[info.index] = std::move(s);
    }
    void storeSink(const pa_sink_info& info)
    {
        PulseEndpoint e = endpointOf(info, PA_INVALID_INDEX);
        std::lock_guard lock(mutex);
        sinks[info.index] = std::move(e);
    }
    void storeServer(const pa_server_info* info)
    {
        std::lock_guard lock(mutex);
        defaultSource = info && info->default_source_name ? QByteArray(info->default_source_name) : QByteArray();
    }
    void initialAnswered()
    {
        if (--initialPending == 0) {
            std::lock_guard lock(mutex);
            ready = true;
        }
    }
};

namespace {

using State = PulseAudioDevices::State;

void onServerInfo(pa_context*, const pa_server_info* info, void* user)
{
    static_cast<State*>(user)->storeServer(info);
}

void onSourceInfo(pa_context*, const pa_source_info* info, int eol, void* user)
{
    if (eol == 0 && info)
        static_cast<State*>(user)->storeSource(*info);
}

void onSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* user)
{
    if (eol == 0 && info)
        static_cast<State*>(user)->storeSink(*info);
}

void onInitialServerInfo(pa_context* c, const pa_server_info* info, void* user)
{
    onServerInfo(c, info, user);
    static_cast<State*>(user)->initialAnswered();
}

void onInitialSourceInfo(pa_context* c, const pa_source_info* info, int eol, void* user)
{
    onSourceInfo(c, info, eol, user);
    if (eol != 0)
        static_cast<State*>(user)->initialAnswered();
}

void onInitialSinkInfo(pa_context* c, const pa_sink_info* info, int eol, void* user)
{
    onSinkInfo(c, info, eol, user);
    if (eol != 0)
        static_cast<State*>(user)->initialAnswered();
}

void drop(pa_operation* operation)
{
    if (operation)
        pa_operation_unref(operation);
}

void onEvent(pa_context* c, pa_subscription_event_type_t type, uint32_t index, void* user)
{
    auto* s = static_cast<State*>(user);
    const unsigned facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const bool removed = (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_REMOVE;
    switch (facility) {
    case PA_SUBSCRIPTION_EVENT_SOURCE:
        if (removed) {
            std::lock_guard lock(s->mutex);
            s->sources.erase(index);
        } else {
            drop(pa_context_get_source_info_by_index(c, index, onSourceInfo, s));
        }
        break;
    case PA_SUBSCRIPTION_EVENT_SINK:
        if (removed) {
            std::lock_guard lock(s->mutex);
            s->sinks.erase(index);
        } else {
            drop(pa_context_get_sink_info_by_index(c, index, onSinkInfo, s));
        }
        break;
    case PA_SUBSCRIPTION_EVENT_SERVER:
        drop(pa_context_get_server_info(c, onServerInfo, s));
        break;
    default:
        break;
    }
}

void onContextState(pa_context* c, void* user)
{
    auto* s = static_cast<State*>(user);
    switch (pa_context_get_state(c)) {
    case PA_CONTEXT_READY: {
        s->retryDelay = kFirstRetryUsec;
        pa_context_set_subscribe_callback(c, onEvent, s);
        const auto mask = pa_subscription_mask_t(
            PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER);
        drop(pa_context_subscribe(c, mask, nullptr, nullptr));
        // Subscribed first, so no change between the lists and the subscription is lost.
        s->initialPending = 3;
        drop(pa_context_get_server_info(c, onInitialServerInfo, s));
        drop(pa_context_get_source_info_list(c, onInitialSourceInfo, s));
        drop(pa_context_get_sink_info_list(c, onInitialSinkInfo, s));
        break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        s->forget();
        s->scheduleRetry();
        break;
    default:
        break;
    }
}

void onRetry(pa_mainloop_api* api, pa_time_event* event, const timeval*, void* user)
{
    auto* s = static_cast<State*>(user);
    api->time_free(event);
    s->retry = nullptr;
    s->connect();
}

} // namespace

void PulseAudioDevices::State::dropContext()
{
    if (!context)
        return;
    pa_context_set_state_callback(context, nullptr, nullptr);
    pa_context_set_subscribe_callback(context, nullptr, nullptr);
    pa_context_disconnect(context);
    pa_context_unref(context);
    context = nullptr;
}

void PulseAudioDevices::State::connect()
{
    dropContext();
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Kestrum");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "org.kestrum.Kestrum");
    context = pa_context_new_with_proplist(api, "Kestrum", props);
    pa_proplist_free(props);
    if (!context) {
        scheduleRetry();
        return;
    }
    pa_context_set_state_callback(context, onContextState, this);
    // Never start a sound server of our own.
    if (pa_context_connect(context, server.isEmpty() ? nullptr : server.constData(), PA_CONTEXT_NOAUTOSPAWN, nullptr)
        < 0)
        scheduleRetry();
}

void PulseAudioDevices::State::scheduleRetry()
{
    if (retry)
        return;
    timeval when{};
    pa_gettimeofday(&when);
    pa_timeval_add(&when, retryDelay);
    retryDelay = std::min(retryDelay * 2, kLongestRetryUsec);
    retry = api->time_new(api, &when, onRetry, this);
}

PulseAudioDevices::PulseAudioDevices(QByteArray server)
    : d(std::make_unique<State>())
{
    d->server = std::move(server);
    d->loop = pa_threaded_mainloop_new();
    if (!d->loop)
        return;
    d->api = pa_threaded_mainloop_get_api(d->loop);
    pa_threaded_mainloop_set_name(d->loop, "Kestrum.audio");
    // The loop's thread does not run yet, so no lock is needed.
    d->connect();
    if (pa_threaded_mainloop_start(d->loop) < 0) {
        d->dropContext();
        pa_threaded_mainloop_free(d->loop);
        d->loop = nullptr;
    }
}

PulseAudioDevices::~PulseAudioDevices()
{
    if (!d->loop)
        return;
    pa_threaded_mainloop_lock(d->loop);
    if (d->retry) {
        d->api->time_free(d->retry);
        d->retry = nullptr;
    }
    d->dropContext();
    pa_threaded_mainloop_unlock(d->loop);
    pa_threaded_mainloop_stop(d->loop);
    pa_threaded_mainloop_free(d->loop);
}

bool PulseAudioDevices::connected() const
{
    std::lock_guard lock(d->mutex);
    return d->ready;
}

std::optional<InputDeviceReading> PulseAudioDevices::defaultInput()
{
    std::lock_guard lock(d->mutex);
    if (!d->ready)
        return std::nullopt;
    const Source* source = d->defaultInput();
    if (!source)
        return std::nullopt;
    // A source's mute can always be set: the server mutes in software where the hardware cannot.
    return InputDeviceReading{source->running, source->mute, true};
}

std::optional<QList<AudioDevice>> PulseAudioDevices::devices()
{
    QList<PulseEndpoint> sinks;
    QList<PulseEndpoint> sources;
    {
        std::lock_guard lock(d->mutex);
        if (!d->ready)
            return std::nullopt;
        sinks.reserve(qsizetype(d->sinks.size()));
        for (const auto& [index, sink] : d->sinks)
            sinks.append(sink);
        sources.reserve(qsizetype(d->sources.size()));
        for (const auto& [index, source] : d->sources)
            sources.append(source.endpoint);
    }
    return pulseDeviceList(sinks, sources);
}

namespace {

// A mute write and its read-back; lives on the writer's stack until both are answered or
// cancelled under the loop's lock.
struct MuteRequest {
    State* state = nullptr;
    std::mutex mutex;
    std::condition_variable done;
    bool written = false;
    bool success = false;
    bool readBack = false;
};

void onMuteWritten(pa_context*, int success, void* user)
{
    auto* r = static_cast<MuteRequest*>(user);
    std::lock_guard lock(r->mutex);
    r->written = true;
    r->success = success != 0;
    r->done.notify_all();
}

void onMuteReadBack(pa_context*, const pa_source_info* info, int eol, void* user)
{
    auto* r = static_cast<MuteRequest*>(user);
    if (eol == 0 && info) {
        r->state->storeSource(*info);
        return;
    }
    std::lock_guard lock(r->mutex);
    r->readBack = true;
    r->done.notify_all();
}

} // namespace

bool PulseAudioDevices::setDefaultInputMute(bool muted)
{
    if (!d->loop)
        return false;
    QByteArray name;
    {
        std::lock_guard lock(d->mutex);
        const Source* source = d->ready ? d->defaultInput() : nullptr;
        if (!source)
            return false;
        name = source->name;
    }
    MuteRequest request;
    request.state = d.get();
    pa_threaded_mainloop_lock(d->loop);
    pa_operation* write = nullptr;
    pa_operation* read = nullptr;
    if (d->context && pa_context_get_state(d->context) == PA_CONTEXT_READY) {
        write = pa_context_set_source_mute_by_name(d->context, name.constData(), muted, onMuteWritten, &request);
        // Answered after the write, so it shows the mute the write left.
        if (write)
            read = pa_context_get_source_info_by_name(d->context, name.constData(), onMuteReadBack, &request);
    }
    pa_threaded_mainloop_unlock(d->loop);
    if (!write)
        return false;
    {
        std::unique_lock lock(request.mutex);
        request.done.wait_for(lock, kWriteWait, [&] { return request.written && (request.readBack || !read); });
    }
    // Under the loop's lock no callback runs; cancelled ones never run, so the request may go.
    pa_threaded_mainloop_lock(d->loop);
    for (pa_operation* op : {write, read})
        if (op) {
            if (pa_operation_get_state(op) == PA_OPERATION_RUNNING)
                pa_operation_cancel(op);
            pa_operation_unref(op);
        }
    pa_threaded_mainloop_unlock(d->loop);
    std::lock_guard lock(request.mutex);
    return request.written && request.success;
}

} // namespace kestrum
