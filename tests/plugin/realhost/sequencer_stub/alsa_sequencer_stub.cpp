// A stand-in for the ALSA sequencer, preloaded into a host that cannot start without one where the kernel has no
// sound devices (no /dev/snd/seq in a container). Every call on a handle succeeds and nothing is ever received:
// ports and queues exist in name only, queries find no other client.

#include <alsa/asoundlib.h>

#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <unistd.h>

namespace {

// The handle the host holds: a pipe nobody writes, for its poll loop, and a port counter.
struct StubSequencer {
    int pipeEnds[2] = {-1, -1};  // read end polled by the host, write end never used
    int nextPort = 0;            // the number the next simple port gets
};

StubSequencer& stub(snd_seq_t* handle) { return *reinterpret_cast<StubSequencer*>(handle); }

}  // namespace

extern "C" {

int snd_seq_open(snd_seq_t** handle, const char*, int, int) {
    auto* sequencer = new StubSequencer;
    if (pipe(sequencer->pipeEnds) != 0) {
        delete sequencer;
        return -errno;
    }
    *handle = reinterpret_cast<snd_seq_t*>(sequencer);
    return 0;
}

int snd_seq_close(snd_seq_t* handle) {
    close(stub(handle).pipeEnds[0]);
    close(stub(handle).pipeEnds[1]);
    delete &stub(handle);
    return 0;
}

int snd_seq_create_simple_port(snd_seq_t* handle, const char*, unsigned int, unsigned int) {
    return stub(handle).nextPort++;
}

int snd_seq_poll_descriptors_count(snd_seq_t*, short) { return 1; }

int snd_seq_poll_descriptors(snd_seq_t* handle, struct pollfd* descriptors, unsigned int space, short events) {
    if (space < 1) return 0;
    descriptors[0] = {stub(handle).pipeEnds[0], events, 0};
    return 1;
}

int snd_seq_event_input(snd_seq_t*, snd_seq_event_t** event) {
    *event = nullptr;
    return -EAGAIN;
}

int snd_seq_client_id(snd_seq_t*) { return 128; }
int snd_seq_set_client_name(snd_seq_t*, const char*) { return 0; }
int snd_seq_alloc_queue(snd_seq_t*) { return 0; }
int snd_seq_free_queue(snd_seq_t*, int) { return 0; }
int snd_seq_control_queue(snd_seq_t*, int, int, int, snd_seq_event_t*) { return 0; }
int snd_seq_delete_simple_port(snd_seq_t*, int) { return 0; }
int snd_seq_drain_output(snd_seq_t*) { return 0; }
int snd_seq_drop_input(snd_seq_t*) { return 0; }
int snd_seq_drop_output(snd_seq_t*) { return 0; }
int snd_seq_event_input_pending(snd_seq_t*, int) { return 0; }
int snd_seq_event_output(snd_seq_t*, snd_seq_event_t*) { return 0; }
int snd_seq_event_output_direct(snd_seq_t*, snd_seq_event_t*) { return 0; }
int snd_seq_get_any_client_info(snd_seq_t*, int, snd_seq_client_info_t*) { return -ENOENT; }
int snd_seq_get_any_port_info(snd_seq_t*, int, int, snd_seq_port_info_t*) { return -ENOENT; }
int snd_seq_get_port_info(snd_seq_t*, int, snd_seq_port_info_t*) { return 0; }
int snd_seq_set_port_info(snd_seq_t*, int, snd_seq_port_info_t*) { return 0; }
int snd_seq_get_queue_status(snd_seq_t*, int, snd_seq_queue_status_t*) { return 0; }
int snd_seq_get_queue_tempo(snd_seq_t*, int, snd_seq_queue_tempo_t*) { return 0; }
int snd_seq_set_queue_tempo(snd_seq_t*, int, snd_seq_queue_tempo_t*) { return 0; }
int snd_seq_set_queue_timer(snd_seq_t*, int, snd_seq_queue_timer_t*) { return 0; }
int snd_seq_query_next_client(snd_seq_t*, snd_seq_client_info_t*) { return -ENOENT; }
int snd_seq_query_next_port(snd_seq_t*, snd_seq_port_info_t*) { return -ENOENT; }
int snd_seq_query_port_subscribers(snd_seq_t*, snd_seq_query_subscribe_t*) { return -ENOENT; }
int snd_seq_remove_events(snd_seq_t*, snd_seq_remove_events_t*) { return 0; }
int snd_seq_subscribe_port(snd_seq_t*, snd_seq_port_subscribe_t*) { return 0; }
int snd_seq_unsubscribe_port(snd_seq_t*, snd_seq_port_subscribe_t*) { return 0; }
int snd_timer_query_open(snd_timer_query_t**, const char*, int) { return -ENOENT; }

}  // extern "C"
