// The serial line between two machines: the thread that keeps the line, and
// the link kind that carries the game over it.
#include "net/modem_link.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "data/game_state.h"
#include "data/game_types.h"
#include "data/hooks.h"
#include "data/vok/vok_support.h"
#include "net/answer_exchange.h"
#include "net/link_switch.h"
#include "net/link_waits.h"
#include "net/modem_chat.h"
#include "net/modem_log.h"
#include "net/modem_packet.h"
#include "net/modem_replies.h"
#include "net/session.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/reset_registry.h"
#include "platform/system_box.h"
#include "platform/trace_log.h"
#include "rules/control_messages.h"
#include "rules/link_kinds.h"
#include "rules/message_layer.h"

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

// Runs a serial line on its own thread and lets the game use it as one of its links. The game
// thread queues Outgoing packets and takes ModemEvents; the line thread sends one packet at a
// time, waits for its reply, and turns incoming bytes into events. Both queues and the end flags
// are shared under State::m. The lower half owns the current line in g_line, opens it through a
// connecting thread, and hooks it into the message layer. The line must be finished, which joins
// its thread, before its port is closed.
struct Outgoing {
    int type = 0;
    std::uint8_t data[DATA_LEN] = {};
    int count = 0;
};

}  // namespace

struct ModemLink::State {
    SerialPort port;
    ModemLinkTimes times;
    int check_carrier = 0;
    std::thread thread;

    // Shared with the game thread, under m.
    std::mutex m;
    // Signalled for a new event, for the first matching version and when the thread leaves its
    // loop; one variable serves all these waits, so each wait tests its own condition.
    std::condition_variable cv;
    std::deque<ModemEvent> events;
    // The front packet stays here until its good reply comes, so an empty queue also means that
    // nothing is left unacknowledged.
    std::deque<Outgoing> outgoing;
    bool stop = false;      // leave once everything queued went out
    bool stop_now = false;  // leave at once
    bool over = false;      // the line is gone, or the goodbye was said
    bool done = false;      // the thread has left its loop
    int version = 0;        // 0 not yet heard, 1 matched, -1 another version
    std::atomic<int> refused{0};
    std::atomic<int> repeats{0};

    // The thread's own.
    LineReader reader;
    FileAssembler file;
    // The packet last built. It is kept whole, so a repeat goes out with the same bytes and the
    // same sequence number.
    ModemPacket current{};
    bool awaiting = false;
    int tries = 0;
    int next_sequence = 1;
    int carrier_seen = 0;
    Clock::time_point sent_at;
    Clock::time_point last_heard = Clock::now();
    Clock::time_point last_sent = Clock::now();
    Clock::time_point last_byte = Clock::now();

    void push_event(ModemEvent e)
    {
        {
            // The lock is released before the notify, so a woken waiter does not at once block on
            // m. Callers must not hold m, which is not recursive.
            const std::lock_guard<std::mutex> lock(m);
            events.push_back(std::move(e));
        }
        cv.notify_all();
    }

    void refuse(const std::string& why)
    {
        ++refused;
        tarni_log(TRACE_WARNING, "Serial link: %s", why.c_str());
        ModemEvent e;
        e.kind = MODEM_EVENT_REFUSED;
        e.text = why;
        push_event(std::move(e));
    }

    // The line is over: the game thread hears why once.
    void end(int code, const std::string& text)
    {
        {
            const std::lock_guard<std::mutex> lock(m);
            // The first reason wins: a lost line often fails in several places, and later calls
            // change nothing and queue no second event.
            if (over) {
                return;
            }
            over = true;
            // A version still unknown becomes -1, which releases wait_for_other_machine before its
            // time is up.
            if (version == 0) {
                version = -1;
            }
        }
        write_modem_log(0, MODEM_LOG_MESSAGE_ONLY, nullptr, 0, text.c_str());
        ModemEvent e;
        e.kind = MODEM_EVENT_ENDED;
        e.code = code;
        e.text = text;
        push_event(std::move(e));
    }

    void reply(std::uint8_t byte)
    {
        write_modem_log(0, byte == GOOD_REPLY ? MODEM_LOG_SENT_GOOD : MODEM_LOG_SENT_BAD, nullptr, 0, nullptr);
        if (!serial_write(port, &byte, 1, 1000)) {
            end(MODEM_ERROR_CONNECTION_LOST, "the reply could not be sent");
        }
    }

    void transmit()
    {
        write_modem_log(current.type(), MODEM_LOG_SENT_PACKET, current.bytes, PACKET_LEN, nullptr);
        // The try is counted and the clock started before the write, so a repeat counts towards
        // the same limit as the first sending.
        ++tries;
        awaiting = true;
        sent_at = last_sent = Clock::now();
        if (!serial_write(port, current.bytes, PACKET_LEN, times.reply_ms)) {
            end(MODEM_ERROR_CANNOT_SEND, "Can not send modem packet");
        }
    }

    void send_again()
    {
        // Reached after a bad reply and after a reply that never came, so both share one count; at
        // MODEM_SEND_TRIES the line is ended rather than tried again.
        if (tries >= MODEM_SEND_TRIES) {
            end(MODEM_ERROR_CANNOT_SEND, "Can not send modem packet");
            return;
        }
        transmit();
    }

    void take_version(const ModemPacket& p)
    {
        const std::string theirs(reinterpret_cast<const char*>(p.data()), static_cast<std::size_t>(p.length()));
        if (theirs == MODEM_VERSION_TEXT) {
            bool first = false;
            {
                const std::lock_guard<std::mutex> lock(m);
                // The version packet also serves as the keep-alive and so comes again and again;
                // waiters are notified for the first match alone.
                first = version == 0;
                version = 1;
            }
            if (first) {
                cv.notify_all();
            }
            return;
        }
        end(MODEM_ERROR_NOT_CONNECTED, "Both Machines must be using same version of game");
    }

    void take_chat_piece(const ModemPacket& p)
    {
        ModemEvent e;
        e.kind = MODEM_EVENT_CHAT_PIECE;
        // The first data byte is the position plus one: 19 means the piece begins at position 18.
        // The text follows it.
        e.position = p.data()[0] - 1;
        e.text.assign(reinterpret_cast<const char*>(p.data() + 1), static_cast<std::size_t>(p.length() - 1));
        push_event(std::move(e));
    }

    void take_file_packet_here(const ModemPacket& p)
    {
        char why[200] = {};
        switch (take_file_packet(file, p, why, sizeof why)) {
        case FILE_PIECE_TAKEN:
            return;
        case FILE_REFUSED:
            refuse(why);
            return;
        case FILE_COMPLETE: {
            ModemEvent e;
            e.kind = MODEM_EVENT_FILE;
            e.file_kind = file.kind;
            // The name is copied and the bytes moved out before the assembler is replaced by a
            // fresh one, ready for the next file.
            e.text = file.name;
            e.file = std::move(file.bytes);
            file = FileAssembler{};
            push_event(std::move(e));
            return;
        }
        }
    }

    void handle_packet(const ModemPacket& p)
    {
        if (is_file_packet_type(p.type())) {
            take_file_packet_here(p);
            return;
        }
        switch (p.type()) {
        case CONNECTION_CHECK_PACKET:
            take_version(p);
            return;
        case START_CHAT_PACKET: {
            ModemEvent e;
            e.kind = MODEM_EVENT_CHAT_START;
            push_event(std::move(e));
            return;
        }
        case END_CHAT_PACKET:
        // Both packet types have the same effect here: the chat closes and no answer is sent.
        case REQUEST_EXIT_CHAT: {
            ModemEvent e;
            e.kind = MODEM_EVENT_CHAT_END;
            push_event(std::move(e));
            return;
        }
        case CHAT_PACKET:
            take_chat_piece(p);
            return;
        case DISCONNECT_PACKET:
            // Code 0 marks an ordinary goodbye, which end_game_for shows as plain text without the
            // error wording.
            end(0, "Please wait -- Disconnecting");
            return;
        default:
            refuse("Packet_Type of " + std::to_string(p.type()) + " received in main modem loop");
            return;
        }
    }

    void take_reply(std::uint8_t got)
    {
        if (got == GOOD_REPLY) {
            write_modem_log(0, MODEM_LOG_GOT_GOOD, nullptr, 0, nullptr);
            // A good reply that nothing waits for is logged and ignored; popping the queue for it
            // would lose a packet that was never sent.
            if (awaiting) {
                awaiting = false;
                tries = 0;
                // The number moves on only after a good reply and wraps within a byte: 255 is
                // followed by 0.
                next_sequence = (next_sequence + 1) & 0xFF;
                const std::lock_guard<std::mutex> lock(m);
                if (!outgoing.empty()) {
                    outgoing.pop_front();
                }
            }
            return;
        }
        write_modem_log(0, MODEM_LOG_GOT_BAD, nullptr, 0, nullptr);
        if (awaiting) {
            send_again();
        }
    }

    void take_byte(std::uint8_t byte)
    {
        LineInput in;
        read_line_byte(reader, byte, &in);
        // A reply byte concerns our own packet and is finished here; the steps below concern what
        // the other machine sent.
        if (in.got_reply != 0) {
            take_reply(in.got_reply);
            return;
        }
        if (in.got_packet) {
            write_modem_log(in.packet.type(), MODEM_LOG_GOT_PACKET, in.packet.bytes, PACKET_LEN, nullptr);
        }
        // The reply goes out before the contents are handled, so the other machine's wait does not
        // depend on that work.
        if (in.reply != 0) {
            reply(in.reply);
        }
        if (in.repeat) {
            ++repeats;
            tarni_log(TRACE_GENERAL, "We got a repeat packet of #=%d", in.packet.sequence());
        }
        if (in.refused) {
            refuse(in.why);
        }
        // A game message arrives in several packets; the event is made once, when the reader
        // reports the last piece.
        if (in.message_complete) {
            ModemEvent e;
            e.kind = MODEM_EVENT_MESSAGE;
            e.message = in.message;
            push_event(std::move(e));
        }
        if (in.packet_to_handle) {
            handle_packet(in.packet);
        }
    }

    // The next packet to go, built from the front of the queue; false when none.
    bool next_packet()
    {
        Outgoing o;
        {
            const std::lock_guard<std::mutex> lock(m);
            if (outgoing.empty()) {
                return false;
            }
            // A copy, not a move: the entry must stay at the front until take_reply removes it.
            o = outgoing.front();
        }
        // A packet that cannot be built is dropped, since it would fail again on each pass and
        // block everything queued behind it.
        if (!build_packet(o.type, next_sequence, o.data, o.count, &current)) {
            const std::lock_guard<std::mutex> lock(m);
            outgoing.pop_front();
            return false;
        }
        return true;
    }

    void queue_version()
    {
        Outgoing o;
        o.type = CONNECTION_CHECK_PACKET;
        o.count = static_cast<int>(std::strlen(MODEM_VERSION_TEXT));
        std::memcpy(o.data, MODEM_VERSION_TEXT, static_cast<std::size_t>(o.count));
        const std::lock_guard<std::mutex> lock(m);
        outgoing.push_back(o);
    }

    void run()
    {
        for (;;) {
            {
                const std::lock_guard<std::mutex> lock(m);
                // An orderly stop waits for the queue to empty and for the last reply, so the
                // goodbye gets its chance to arrive; stop_now and over do not wait.
                if (stop_now || over || (stop && outgoing.empty() && !awaiting)) {
                    break;
                }
            }
            Clock::time_point now = Clock::now();
            // One packet is under way at a time. The next is not built until awaiting is cleared,
            // which also keeps current unchanged for repeats.
            if (!awaiting && next_packet()) {
                transmit();
            }
            std::uint8_t bytes[256];
            const int n = serial_read(port, bytes, sizeof bytes, 10);
            if (n < 0) {
                end(MODEM_ERROR_CONNECTION_LOST, "the serial line is gone");
                break;
            }
            now = Clock::now();
            if (n > 0) {
                last_heard = last_byte = now;
            }
            for (int i = 0; i < n; ++i) {
                take_byte(bytes[i]);
            }
            // Some bytes of a packet have come but no more within partial_ms. The reader drops
            // them, and the bad reply asks the sender to repeat the packet at once instead of
            // after its own timeout.
            if (reader.rx.count > 0 && now - last_byte > Ms(times.partial_ms) && give_up_partial_packet(reader)) {
                refuse("a packet broke off before its end");
                reply(BAD_REPLY);
            }
            // No reply at all within reply_ms counts as a failed try.
            if (awaiting && now - sent_at > Ms(times.reply_ms)) {
                send_again();
            }
            if (now - last_heard > Ms(times.quiet_ms)) {
                end(MODEM_ERROR_CONNECTION_LOST, "nothing was heard from the other machine");
            }
            if (check_carrier) {
                const int carrier = serial_carrier(port);
                if (carrier == 1) {
                    // The carrier counts as lost only after it has been seen once, so a port that
                    // reports none from the start does not end the line.
                    carrier_seen = 1;
                } else if (carrier == 0 && carrier_seen) {
                    end(MODEM_ERROR_CONNECTION_LOST, "the modem lost its carrier");
                }
            }
            bool idle = false;
            {
                const std::lock_guard<std::mutex> lock(m);
                // Once stop is set no keep-alive may be queued, as it would refill the queue that
                // the loop waits to see empty.
                idle = outgoing.empty() && !stop;
            }
            // With nothing else to send, the version packet goes out after keep_alive_ms, so the
            // other machine's quiet time does not run out during a long turn.
            if (idle && !awaiting && now - last_sent > Ms(times.keep_alive_ms)) {
                queue_version();
            }
        }
        {
            const std::lock_guard<std::mutex> lock(m);
            // Set under m as the last change of state, so that finish and wait_for_event cannot
            // miss it between their test and their sleep.
            done = true;
        }
        cv.notify_all();
    }

    int queue(const Outgoing& o)
    {
        {
            const std::lock_guard<std::mutex> lock(m);
            // After the end or after finish has begun nothing more is accepted, so no packet can
            // follow the goodbye.
            if (over || stop) {
                return -1;
            }
            outgoing.push_back(o);
        }
        return 0;
    }
};

ModemLink::ModemLink(SerialPort port, const ModemLinkTimes& times, int check_carrier) : state_(new State)
{
    State& s = *state_;
    s.port = port;
    s.times = times;
    s.check_carrier = check_carrier;
    // Queued before the thread starts, so the version is the first packet sent on any new line.
    s.queue_version();
    // The thread keeps a reference to the State on the heap, which lives until the destructor has
    // joined the thread.
    s.thread = std::thread([&s] { s.run(); });
}

ModemLink::~ModemLink()
{
    // If finish was called earlier, it returns a fresh SerialPort here, so a port already handed
    // out is not closed a second time.
    SerialPort port = finish();
    close_serial_port(port);
}

int ModemLink::wait_for_other_machine(const std::atomic<int>* cancel)
{
    State& s = *state_;
    std::unique_lock<std::mutex> lock(s.m);
    const Clock::time_point end = Clock::now() + Ms(s.times.connect_ms);
    while (s.version == 0 && !s.over && Clock::now() < end && (cancel == nullptr || cancel->load() == 0)) {
        // Waits in steps of 50 ms because setting cancel does not signal cv; a cancel is therefore
        // noticed within about one step.
        s.cv.wait_for(lock, Ms(50), [&s] { return s.version != 0 || s.over; });
    }
    if (s.version == 1 && !s.over) {
        return 0;
    }
    if (s.version == 0) {
        // end takes m itself, so the lock must be given up first. A cancelled wait also comes this
        // way and returns MODEM_ERROR_NO_REPLY.
        lock.unlock();
        s.end(MODEM_ERROR_NO_REPLY, "No reply from other side");
        return MODEM_ERROR_NO_REPLY;
    }
    return MODEM_ERROR_NOT_CONNECTED;
}

int ModemLink::send_message(const GameMessage& message)
{
    const int carrier = carrier_type_for_message(message);
    // The pieces are queued in order under one carrier type. A failure means that the line is over
    // or finishing, so the pieces already queued are of no further use.
    for (int piece = 0; piece < GAME_MESSAGE_PIECES; ++piece) {
        Outgoing o;
        o.type = carrier;
        o.count = message_piece(message, piece, o.data);
        if (state_->queue(o) != 0) {
            return -1;
        }
    }
    return 0;
}

int ModemLink::send_chat_text(const char* text)
{
    const int length = static_cast<int>(std::strlen(text));
    const int n = length < MODEM_CHAT_TEXT_MAX ? length : MODEM_CHAT_TEXT_MAX;
    // A text of 40 characters goes as pieces of 18, 18 and 4 with position bytes 1, 19 and 37.
    // Text beyond MODEM_CHAT_TEXT_MAX is cut off.
    for (int start = 0; start < n; start += MODEM_CHAT_PIECE) {
        Outgoing o;
        o.type = CHAT_PACKET;
        const int count = n - start < MODEM_CHAT_PIECE ? n - start : MODEM_CHAT_PIECE;
        o.data[0] = static_cast<std::uint8_t>(start + 1);
        std::memcpy(o.data + 1, text + start, static_cast<std::size_t>(count));
        o.count = count + 1;
        if (state_->queue(o) != 0) {
            return -1;
        }
    }
    return 0;
}

int ModemLink::send_file(int kind, const char* name, const std::vector<std::uint8_t>& bytes)
{
    // Everything is checked before the first packet is queued, so a refused file sends nothing.
    if ((kind != SAVED_GAME_PACKET && kind != STANDARD_SCENARIO_PACKET) || name == nullptr ||
        !is_plain_file_name(name) || std::strlen(name) > static_cast<std::size_t>(MODEM_FILE_NAME_MAX) ||
        bytes.size() > static_cast<std::size_t>(MODEM_FILE_MAX)) {
        return -1;
    }
    Outgoing o;
    o.type = kind;
    o.count = static_cast<int>(std::strlen(name));
    std::memcpy(o.data, name, static_cast<std::size_t>(o.count));
    if (state_->queue(o) != 0) {
        return -1;
    }
    // The name has gone first; now come the contents in order, the last piece possibly shorter. An
    // empty file has no pieces and goes straight to the closing packet.
    for (std::size_t at = 0; at < bytes.size(); at += DATA_LEN) {
        Outgoing piece;
        piece.type = SYNC_UP_PACKET;
        piece.count = static_cast<int>(bytes.size() - at < DATA_LEN ? bytes.size() - at : DATA_LEN);
        std::memcpy(piece.data, bytes.data() + at, static_cast<std::size_t>(piece.count));
        if (state_->queue(piece) != 0) {
            return -1;
        }
    }
    Outgoing end;
    end.type = SYNC_UP_DONE_PACKET;
    end.count = 8;
    const std::uint32_t size = static_cast<std::uint32_t>(bytes.size());
    const std::uint32_t sum = file_checksum(bytes.data(), bytes.size());
    // Four bytes of size, then four of checksum, lowest byte first: a size of 300 goes as 44, 1,
    // 0, 0. They let the receiver check the whole file.
    for (int i = 0; i < 4; ++i) {
        end.data[i] = static_cast<std::uint8_t>(size >> (8 * i));
        end.data[4 + i] = static_cast<std::uint8_t>(sum >> (8 * i));
    }
    return state_->queue(end);
}

namespace {

int queue_one_byte(ModemLink::State& s, int type)
{
    Outgoing o;
    o.type = type;
    // The one data byte repeats the packet type.
    o.data[0] = static_cast<std::uint8_t>(type);
    o.count = 1;
    return s.queue(o);
}

}  // namespace

int ModemLink::send_chat_start()
{
    return queue_one_byte(*state_, START_CHAT_PACKET);
}

int ModemLink::send_chat_end()
{
    return queue_one_byte(*state_, END_CHAT_PACKET);
}

bool ModemLink::take_event(ModemEvent* out)
{
    const std::lock_guard<std::mutex> lock(state_->m);
    if (state_->events.empty()) {
        return false;
    }
    *out = std::move(state_->events.front());
    state_->events.pop_front();
    return true;
}

void ModemLink::wait_for_event(int ms)
{
    std::unique_lock<std::mutex> lock(state_->m);
    // Also returns once the thread is done, so that a dead line does not cost the full wait on
    // each call.
    state_->cv.wait_for(lock, Ms(ms), [this] { return !state_->events.empty() || state_->done; });
}

int ModemLink::up() const
{
    const std::lock_guard<std::mutex> lock(state_->m);
    return state_->over ? 0 : 1;
}

int ModemLink::refused_packets() const
{
    return state_->refused.load();
}

int ModemLink::repeated_packets() const
{
    return state_->repeats.load();
}

SerialPort ModemLink::finish()
{
    State& s = *state_;
    // A second call finds no thread to join and skips the goodbye.
    if (s.thread.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(s.m);
            // The goodbye is pushed directly because queue would lock m again. It joins the end of
            // the queue, after everything the game has already sent.
            if (!s.over && !s.stop) {
                Outgoing o;
                o.type = DISCONNECT_PACKET;
                o.data[0] = DISCONNECT_PACKET;
                o.count = 1;
                s.outgoing.push_back(o);
            }
            s.stop = true;
        }
        {
            std::unique_lock<std::mutex> lock(s.m);
            // The thread has up to a second to send what is queued; then stop_now makes it leave
            // with the rest unsent, so the join is not held up by a silent peer.
            s.cv.wait_for(lock, Ms(1000), [&s] { return s.done; });
            s.stop_now = true;
        }
        s.thread.join();
    }
    SerialPort port = s.port;
    // The port now belongs to the caller; the empty one left here keeps the destructor from
    // closing it too.
    s.port = SerialPort{};
    return port;
}

// ---- the link kind ----

namespace {

// The settings are kept beside the link because closing depends on how this line was opened, even
// if gModemConfig has changed since.
struct Line {
    std::unique_ptr<ModemLink> link;
    ModemConfig config;
};
std::unique_ptr<Line> g_line;
ModemLinkTimes g_times;
int (*g_other_links_wait)() = nullptr;
int (*g_other_exchange)(int, int, int) = nullptr;
int (*g_other_exchange_kind)() = nullptr;
constexpr int kAnswerWaitSeconds = 150;
// An answer that came while the queue of four was full waits here, in order.
std::deque<GameMessage> g_held_answers;

void close_line()
{
    if (!g_line) {
        return;
    }
    // finish must come before the hang-up: until its thread is joined, the link still reads and
    // writes the port.
    SerialPort port = g_line->link ? g_line->link->finish() : SerialPort{};
    // A direct cable has no modem to hang up, and no_hang_up leaves the call standing and just
    // closes the port.
    if (serial_port_open(port) && g_line->config.dial_mode != DIAL_DIRECT_CABLE && !g_line->config.no_hang_up) {
        for (int i = 0; i < 3; ++i) {
            std::this_thread::sleep_for(Ms(g_times.hang_up_wait_ms));
        }
        serial_hang_up(port);
    }
    close_serial_port(port);
    g_line.reset();
}

// The line's end ends the game here: the box says why, and the title comes back.
void end_game_for(const ModemEvent& e)
{
    tarni_log(TRACE_WARNING, "Serial link: %s", e.text.c_str());
    // These two codes carry a text that is complete in itself; the others get the general error
    // wording for their code.
    if (e.code == 0 || e.code == MODEM_ERROR_NOT_CONNECTED) {
        show_link_box("Modem", e.text.c_str());
    } else {
        show_link_box("Modem", modem_error_message(e.code, "In play_mode loop", 0).c_str());
    }
    // The box comes first, while the game is still in place; then the line is closed, and last the
    // title returns.
    end_modem_game();
    go_to_new_game(0);
}

// A question's answer goes to the queue of four; one that finds it full is
// held back, in order, until the game takes the oldest.
void keep_answer(const GameMessage& m)
{
    char why[160];
    if (!check_message_form(m, why, sizeof why)) {
        tarni_log(TRACE_WARNING, "Serial link: an answer was refused: %s", why);
        return;
    }
    // The new answer goes behind those already held and the queue is then filled from the front,
    // so no answer overtakes an older one.
    g_held_answers.push_back(m);
    while (!g_held_answers.empty()) {
        const GameMessage& a = g_held_answers.front();
        // A negative result means there is no room: the answer stays at the front for a later try.
        if (queue_message_reply(a.get_int(16), a.get_int(20)) < 0) {
            return;
        }
        g_held_answers.pop_front();
    }
}

int modem_send(const GameMessage& message, int slot)
{
    if (!g_line || slot != 1) {
        return -1;
    }
    return g_line->link->send_message(message);
}

void modem_receive(GameMessage& out, int& slot)
{
    // A zero type byte tells the caller that no message came; slot is left alone in that case.
    out.bytes[0] = 0;
    // Answers held back while the queue was full go in as it empties.
    while (!g_held_answers.empty() && num_message_replies_waiting < MAX_NUM_OF_WAITING_REPLIES) {
        const GameMessage a = g_held_answers.front();
        g_held_answers.pop_front();
        (void)queue_message_reply(a.get_int(16), a.get_int(20));
    }
    ModemEvent e;
    // g_line is tested on each pass because handling an event can close the line.
    while (g_line && g_line->link->take_event(&e)) {
        switch (e.kind) {
        case MODEM_EVENT_MESSAGE:
            // Answers do not go back as ordinary messages; they wait in the reply queue, where
            // modem_exchange looks for them by question.
            if (e.message.type() == 'G' && e.message.get_int(12) == GC_QUESTION_ANSWER) {
                keep_answer(e.message);
                continue;
            }
            // One message is returned per call; later events stay in the link's queue, in order,
            // for the next call.
            out = e.message;
            slot = 1;
            return;
        case MODEM_EVENT_CHAT_START:
            modem_chat_started_by_other();
            continue;
        case MODEM_EVENT_CHAT_PIECE:
            put_remote_chat_piece(e.position, e.text.c_str());
            continue;
        case MODEM_EVENT_CHAT_END:
            modem_chat_ended_by_other();
            continue;
        case MODEM_EVENT_FILE: {
            std::string error;
            if (store_received_file(e.file_kind, e.text.c_str(), e.file, &error) != 0) {
                show_link_box("Modem", error.c_str());
            }
            continue;
        }
        case MODEM_EVENT_REFUSED:
            continue;
        case MODEM_EVENT_ENDED:
            end_game_for(e);
            return;
        }
    }
}

int modem_wait()
{
    if (gSessionType != SESSION_SERIAL) {
        // Other sessions are passed to the hook that was in place before this link was installed;
        // without one the result is 0.
        return g_other_links_wait ? g_other_links_wait() : 0;
    }
    if (!g_line || !g_line->link->up()) {
        return 0;
    }
    g_line->link->wait_for_event(20);
    (void)keep_screen_alive(5);
    // The line is looked up again, since keeping the screen alive may have closed it. 0 tells the
    // caller to stop waiting.
    return g_line && g_line->link->up() ? 1 : 0;
}

// The machine of the side asked answers; the other takes the oldest answer
// queued, which must answer the same question.
int modem_exchange(int message_id, int local_answer, int reverse)
{
    if (gSessionType != SESSION_SERIAL) {
        return g_other_exchange ? g_other_exchange(message_id, local_answer, reverse) : local_answer;
    }
    tarni_log(TRACE_GENERAL, "get_modem_message_box_choice message_id=%d, reverse=%d", message_id, reverse);
    // An answer other than -1 was given at this machine: it is sent across and used at once. With
    // -1 the answer must come from the other machine.
    if (local_answer != -1) {
        send_game_message(make_question_answer_message(message_id, local_answer));
        return local_answer;
    }
    // The other machine's answer comes within the wait for a packet, or never.
    const Clock::time_point end = Clock::now() + std::chrono::seconds(kAnswerWaitSeconds);
    for (;;) {
        // Messages are pulled and the queue is looked at before each wait, so an answer that has
        // already arrived is taken without delay, even at the last moment.
        pull_incoming_messages();
        int answer = 0;
        const int taken = take_message_reply(message_id, &answer);
        if (taken == 1) {
            return answer;
        }
        if (taken < 0) {
            // The two machines no longer ask alike: playing on would split the game.
            ModemEvent e;
            e.code = 0;
            e.text = "The other machine answered another question: the game cannot go on.";
            end_game_for(e);
            return BOX_NO;
        }
        // A lost line or 150 seconds without an answer counts as No, so the game is not held for
        // good.
        if (!modem_wait() || Clock::now() > end) {
            tarni_log(TRACE_WARNING, "No answer came for question %d: it is answered No", message_id);
            return BOX_NO;
        }
    }
}

int modem_exchange_kind()
{
    if (gSessionType == SESSION_SERIAL && gNumMachines > 1) {
        return 1;
    }
    return g_other_exchange_kind ? g_other_exchange_kind() : 0;
}

// The transport's close: the line and what waited on it, nothing of the game.
void modem_close()
{
    // The chat closes without sending its end packet, as the line goes next. Held and queued
    // answers are dropped so that none can meet a question of a later game.
    end_modem_chat_mode(0);
    close_line();
    g_held_answers.clear();
    clear_message_replies();
}

// A call made on a thread of its own while the game thread keeps its screen.
struct Connecting {
    // The thread writes rc, error and line and then sets done; the game thread reads them after
    // done or after the join, so they need no lock.
    std::thread thread;
    std::atomic<int> cancel{0};
    std::atomic<int> done{0};
    int answers = 0;
    int rc = 0;
    std::string error;
    std::unique_ptr<Line> line;
};
std::unique_ptr<Connecting> g_connecting;

// The port opened, the modem's call made or answered, the versions checked.
int connect_line(const ModemConfig& config, int answers, const ModemLinkTimes& times, std::string* error,
                 const std::atomic<int>* cancel, std::unique_ptr<Line>* out)
{
    set_modem_log_start(get_tick_count());
    write_modem_log(0, MODEM_LOG_START, nullptr, 0, nullptr);
    SerialPort port;
    const std::string device = modem_device_path(config);
    if (!open_serial_port(device.c_str(), config.baud, &port, error)) {
        return MODEM_ERROR_INSTALL;
    }
    if (config.dial_mode != DIAL_DIRECT_CABLE) {
        // Setting up the modem gets at most 5 seconds of the connecting time: 60000 ms becomes
        // 5000, while 3000 stays 3000.
        int rc = initialise_modem(port, config, times.connect_ms < 5000 ? times.connect_ms : 5000);
        if (rc == 0) {
            rc = answers ? answer_modem(port, times.connect_ms, cancel)
                         : dial_modem(port, config, times.connect_ms, cancel);
        }
        if (rc != 0) {
            // Until a ModemLink exists this function owns the port and must close it on failure.
            close_serial_port(port);
            *error = device;
            return rc;
        }
    }
    auto line = std::make_unique<Line>();
    line->config = config;
    // From here the link owns the port. The carrier is watched for modem calls alone, not for a
    // cable.
    line->link = std::make_unique<ModemLink>(port, times, config.dial_mode != DIAL_DIRECT_CABLE ? 1 : 0);
    const int rc = line->link->wait_for_other_machine(cancel);
    if (rc != 0) {
        *error = rc == MODEM_ERROR_NOT_CONNECTED ? "Both Machines must be using same version of game" : device;
        // Destroying the link ends its thread and closes the port.
        line->link.reset();
        return rc;
    }
    *out = std::move(line);
    return 0;
}

void stop_connecting()
{
    if (g_connecting) {
        g_connecting->cancel = 1;
        // The join must come before the reset, because the thread writes into the Connecting
        // object until it returns.
        if (g_connecting->thread.joinable()) {
            g_connecting->thread.join();
        }
        g_connecting.reset();
    }
}

int open_game_line(int answers)
{
    begin_modem_game(answers);
    // Blocks the calling thread until the attempt ends either way; a screen that must stay alive
    // uses begin, progress and finish itself.
    while (modem_game_progress() == 1) {
        std::this_thread::sleep_for(Ms(10));
    }
    return finish_modem_game(0);
}

}  // namespace

int open_modem_line(const ModemConfig& config, int answers, const ModemLinkTimes& times, std::string* error)
{
    // The old line goes first, since the new one may use the same port. Unlike finish_modem_game,
    // this sets no session or machine count.
    close_line();
    std::unique_ptr<Line> line;
    const int rc = connect_line(config, answers, times, error, nullptr, &line);
    if (rc == 0) {
        g_line = std::move(line);
    }
    return rc;
}

void begin_modem_game(int answers)
{
    stop_connecting();
    close_line();
    g_connecting = std::make_unique<Connecting>();
    Connecting* c = g_connecting.get();
    c->answers = answers;
    // Settings and times are copied here, on the game thread, so later changes to the globals
    // cannot race with the connecting thread.
    const ModemConfig config = gModemConfig;
    const ModemLinkTimes times = g_times;
    c->thread = std::thread([c, config, times] {
        c->rc = connect_line(config, c->answers, times, &c->error, &c->cancel, &c->line);
        c->done = 1;
    });
}

int modem_game_progress()
{
    if (!g_connecting) {
        return -1;
    }
    // 1 means still at work, 2 connected and -1 failed or never begun; only finish_modem_game puts
    // the line in force.
    if (!g_connecting->done) {
        return 1;
    }
    return g_connecting->rc == 0 ? 2 : -1;
}

int finish_modem_game(int cancelled)
{
    if (!g_connecting) {
        return -1;
    }
    const int answers = g_connecting->answers;
    g_connecting->cancel = cancelled ? 1 : 0;
    // Waits for the thread if it is still running; with cancelled set, it gives up at its next
    // look at the flag.
    g_connecting->thread.join();
    const int rc = g_connecting->rc;
    const std::string error = g_connecting->error;
    std::unique_ptr<Line> line = std::move(g_connecting->line);
    g_connecting.reset();
    if (cancelled || rc != 0) {
        if (line) {
            // The call may have succeeded just as it was cancelled. Such a line passes through
            // g_line so that close_line can say goodbye and hang up properly.
            g_line = std::move(line);
            close_line();
        }
        if (!cancelled) {
            show_link_box("Modem", modem_error_message(rc, error.empty() ? nullptr : error.c_str(), 0).c_str());
        }
        return -1;
    }
    g_line = std::move(line);
    gSessionType = SESSION_SERIAL;
    GameType = GAME_TYPE_UNDECIDED;
    net_game = 1;
    gNumMachines = 2;
    // The machine that answered the call is the host and the one that dialled is the guest.
    net_guest = answers ? 0 : 1;
    reset_peer_refusal_notice();
    clear_message_replies();
    return 0;
}

void initialize_modem_link(const char* folder)
{
    close_line();
    // Answers held from an earlier game would otherwise enter the new game's reply queue.
    g_held_answers.clear();
    set_modem_log_start(get_tick_count());
    write_modem_log(0, MODEM_LOG_START, nullptr, 0, nullptr);
    write_mouse_log(-1, "START OF NEW GAME");
    (void)read_modem_config(folder);
    clear_message_replies();
}

int modem_line_open()
{
    return g_line ? 1 : 0;
}

ModemLink* modem_line()
{
    return g_line ? g_line->link.get() : nullptr;
}

void set_modem_link_times(const ModemLinkTimes& times)
{
    g_times = times;
}

ModemLinkTimes modem_link_times()
{
    return g_times;
}

int host_modem_game()
{
    return open_game_line(1);
}

int join_modem_game()
{
    return open_game_line(0);
}

int send_file_over_line(int kind, const char* host_path, const char* name, std::string* error)
{
    if (!g_line || !g_line->link->up()) {
        *error = "No game is played over the serial line.";
        return -1;
    }
    std::FILE* f = open_regular_file(host_path);
    if (f == nullptr) {
        *error = std::string(host_path) + " cannot be read.";
        return -1;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[4096];
    std::size_t n = 0;
    // Reading stops soon after the limit is passed, so a huge file is not loaded whole; the
    // oversized result is then refused by send_file.
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 &&
           bytes.size() <= static_cast<std::size_t>(MODEM_FILE_MAX)) {
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    (void)std::fclose(f);
    if (g_line->link->send_file(kind, name, bytes) != 0) {
        *error = std::string("The file ") + host_path + " cannot be sent as \"" + (name ? name : "") +
                 "\": a plain name of at most 19 characters and " + std::to_string(MODEM_FILE_MAX) + " bytes at most.";
        return -1;
    }
    return 0;
}

int store_received_file(int kind, const char* name, const std::vector<std::uint8_t>& bytes, std::string* error)
{
    // The name came from the other machine, so it is checked before a path is made from it.
    if (name == nullptr || !is_plain_file_name(name)) {
        *error = "The other machine sent a file under a name that is not a plain name.";
        return -1;
    }
    // A saved game goes to its own folder; the other kind of file goes to the scenarios.
    const int folder = kind == SAVED_GAME_PACKET ? FOLDER_SAVEGAME : FOLDER_SCENARIO;
    const char* path = make_data_file_path(name, folder);
    if (path == nullptr) {
        *error = std::string("The other machine's file ") + name + " would leave its folder.";
        return -1;
    }
    std::string why;
    if (!write_file_atomically(path, bytes.data(), bytes.size(), &why)) {
        *error = std::string("The other machine's file ") + name + " cannot be written: " + why;
        return -1;
    }
    tarni_log(TRACE_GENERAL, "Serial link: the other machine's file %s was written to %s", name, path);
    return 0;
}

void end_modem_game()
{
    // The line is closed whatever the session; the game's own state is changed only if it was a
    // serial one.
    modem_close();
    if (gSessionType == SESSION_SERIAL) {
        AutoPlay = 0;
        // The game goes back to one machine as every link's end takes it.
        close_network_link();
    }
}

void install_modem_link()
{
    set_link_transport(SESSION_SERIAL, LinkTransport{modem_send, modem_receive, modem_close});
    // The earlier hook is saved unless it is already ours. Without this test a second install
    // would save modem_wait as its own fallback, and it would call itself without end; the two
    // hooks below follow the same rule.
    if (link_hooks.wait_for_message != modem_wait) {
        g_other_links_wait = link_hooks.wait_for_message;
    }
    link_hooks.wait_for_message = modem_wait;
    if (link_hooks.get_modem_message_box_choice != modem_exchange) {
        g_other_exchange = link_hooks.get_modem_message_box_choice;
    }
    link_hooks.get_modem_message_box_choice = modem_exchange;
    if (link_hooks.answer_exchange_kind != modem_exchange_kind) {
        g_other_exchange_kind = link_hooks.answer_exchange_kind;
    }
    link_hooks.answer_exchange_kind = modem_exchange_kind;
}

void reset_modem_link()
{
    // A connection still being made is stopped first, so no thread outlives the reset; then the
    // open line is closed with the times still in force.
    stop_connecting();
    close_line();
    g_held_answers.clear();
    g_times = ModemLinkTimes{};
}

RESET_ENTRY(reset_modem_link);
