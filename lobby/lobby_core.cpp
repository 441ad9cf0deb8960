// The lobby's rules: greeting, waiting, pairing, relaying and leaving.
#include "lobby/lobby_core.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

// Turns connection events into lobby state: a client greets, waits in a first-come queue, is
// paired with the next in line, has its messages relayed, and goes back to the queue when its game
// ends. Events enter through the public methods, and frames pass from received through handle to
// the method for their kind. A failed send doesn't remove the client at once; it is marked and put
// in full_, so references held further up the call stay valid. settle then performs those drops
// and sends the waiting list if it changed, which is why events that can send or change the queue
// end with it.
struct LobbyCore::Client {
    explicit Client(LobbyClientId client_id) : id(client_id) {}
    LobbyClientId id;
    std::string address;
    LobbyClientState state = LobbyClientState::Greeting;
    char name[LOBBY_NAME_MAX + 1] = {};
    LobbyClientId partner = 0;
    int player = -1;
    // Its send queue filled: it is dropped once the event in hand is done.
    bool dropping = false;
    long discarded = 0;
    // Whole seconds since it was last heard from.
    int silent_seconds = 0;
    LobbyFrameReader reader{LobbyFrom::Client};
};

namespace {

std::string who(const char* name, LobbyClientId id)
{
    return std::string("\"") + name + "\" (#" + std::to_string(id) + ")";
}

}  // namespace

LobbyCore::LobbyCore(LobbyOutput& output, LobbyLog log) : output_(output), log_(std::move(log)) {}

LobbyCore::~LobbyCore() = default;

LobbyCore::Client* LobbyCore::find(LobbyClientId id)
{
    const auto it = clients_.find(id);
    return it == clients_.end() ? nullptr : it->second.get();
}

const LobbyCore::Client* LobbyCore::find(LobbyClientId id) const
{
    const auto it = clients_.find(id);
    return it == clients_.end() ? nullptr : it->second.get();
}

void LobbyCore::connected(LobbyClientId id, const std::string& address)
{
    // Id 0 stands for "no partner" elsewhere, so it can't name a client, and a known id keeps its
    // existing record. The new client joins no list until its hello is accepted, so there is
    // nothing to settle here.
    if (id == 0 || find(id)) {
        return;
    }
    auto client = std::make_unique<Client>(id);
    client->address = address;
    clients_.emplace(id, std::move(client));
}

void LobbyCore::received(LobbyClientId id, const unsigned char* bytes, std::size_t size)
{
    // Any bytes count as a sign of life, even when they don't complete a frame.
    held_back(id);
    LobbyFrame frame;
    while (size > 0) {
        // The client is looked up again for each frame, since handling the previous one may have
        // refused and destroyed it. The loop relies on take moving bytes and size past what it
        // used.
        Client* c = find(id);
        if (!c || c->dropping) {
            break;
        }
        LobbyFault fault;
        const LobbyFrameReader::Result r = c->reader.take(bytes, size, &frame, &fault);
        if (r == LobbyFrameReader::Fault) {
            refuse(*c, std::string("The lobby cannot read a frame (") + fault.text + ").");
            break;
        }
        if (r == LobbyFrameReader::NeedMore) {
            break;
        }
        handle(*c, frame);
    }
    settle();
}

void LobbyCore::disconnected(LobbyClientId id)
{
    // A client the lobby has already removed is no longer found, so a late report of its end does
    // nothing.
    if (Client* c = find(id)) {
        log_(c->state == LobbyClientState::Greeting ? "#" + std::to_string(id) + " went before its hello"
                                                    : who(c->name, id) + " left the lobby");
        remove(id);
        settle();
    }
}

void LobbyCore::send_queue_full(LobbyClientId id)
{
    // The dropping flag keeps an id from entering full_ twice.
    if (Client* c = find(id); c && !c->dropping) {
        c->dropping = true;
        full_.push_back(id);
    }
    settle();
}

void LobbyCore::held_back(LobbyClientId id)
{
    if (Client* c = find(id)) {
        c->silent_seconds = 0;
    }
}

void LobbyCore::second_passed()
{
    // The ids are collected first because drop erases from clients_, which must not happen while
    // the map is being walked. If both players of a game are silent, dropping the first sends the
    // second back to the queue, and its own turn in this list then removes it there.
    std::vector<LobbyClientId> silent;
    for (auto& [id, c] : clients_) {
        if (!c->dropping && ++c->silent_seconds >= LOBBY_SILENCE_LIMIT_S) {
            silent.push_back(id);
        }
    }
    for (const LobbyClientId id : silent) {
        if (Client* c = find(id)) {
            drop(*c, "nothing heard from it for " + std::to_string(LOBBY_SILENCE_LIMIT_S) + " s");
        }
    }
    settle();
}

void LobbyCore::handle(Client& c, const LobbyFrame& frame)
{
    unsigned char out[LOBBY_FRAME_MAX];
    // Until the hello is accepted no other frame has a meaning, so whatever comes first is either
    // greeted or refused.
    if (c.state == LobbyClientState::Greeting) {
        if (frame.kind != LOBBY_HELLO) {
            refuse(c, "The first frame must be the hello.");
            return;
        }
        greet(c, frame);
        return;
    }
    switch (frame.kind) {
    case LOBBY_HELLO:
        refuse(c, "A second hello on one connection.");
        return;
    case LOBBY_PING:
        send(c, out, write_lobby_frame(out, LOBBY_PONG, frame.number, nullptr, 0));
        return;
    case LOBBY_GAME_CLOSE:
        // A close outside a game is ignored. Inside one, the closer joins the queue ahead of its
        // partner: with 9 already waiting and 3 closing its game with 4, the queue becomes 9, 3,
        // 4, so 9 is paired with 3 and 4 waits.
        if (c.state == LobbyClientState::Paired) {
            Client* partner = find(c.partner);
            log_(who(c.name, c.id) + " closed the game" +
                 (partner ? " with " + who(partner->name, partner->id) : std::string()));
            const int n = write_lobby_frame(out, LOBBY_BACK_TO_WAITING, 0, nullptr, 0);
            send(c, out, n);
            wait_again(c);
            if (partner) {
                send(*partner, out, n);
                wait_again(*partner);
            }
            pair_waiting();
        }
        return;
    case LOBBY_SEND:
        if (c.state == LobbyClientState::Paired) {
            if (Client* partner = find(c.partner)) {
                // The message's bytes go on as they came; the header names the sender.
                send(*partner, out,
                     write_lobby_frame(out, LOBBY_RELAYED, static_cast<std::uint32_t>(c.player), frame.payload,
                                       frame.length));
            }
        } else {
            // A message still on its way when the game ended: nobody takes it.
            if (c.discarded++ == 0) {
                log_(who(c.name, c.id) + " sent a game message outside a game; it and any more are thrown away");
            }
            ++discarded_;
        }
        return;
    default:
        return;
    }
}

void LobbyCore::greet(Client& c, const LobbyFrame& frame)
{
    LobbyHello hello;
    LobbyFault fault;
    if (!decode_lobby_hello(frame, &hello, &fault)) {
        refuse(c, std::string("The lobby cannot read the hello (") + fault.text + ").");
        return;
    }
    char reason[LOBBY_REFUSAL_MAX + 1];
    // The product is compared before the build, so a program for another game is told that rather
    // than given a build mismatch. snprintf cuts a long text to fit the refusal's buffer.
    if (std::strcmp(hello.product, LOBBY_PRODUCT_CODE) != 0) {
        (void)std::snprintf(reason, sizeof reason, "This lobby serves %s, not \"%s\".", LOBBY_PRODUCT_CODE,
                            hello.product);
        refuse(c, reason);
        return;
    }
    if (std::strcmp(hello.build, lobby_build_id()) != 0) {
        (void)std::snprintf(reason, sizeof reason,
                            "This lobby serves build %s of %s and the program is build %s: both players need "
                            "the same build.",
                            lobby_build_id(), LOBBY_PRODUCT_CODE, hello.build);
        refuse(c, reason);
        return;
    }
    // This copies the whole array, ending zero included, so the name in LobbyHello must be at
    // least LOBBY_NAME_MAX + 1 bytes long.
    std::memcpy(c.name, hello.name, sizeof c.name);
    unsigned char out[LOBBY_FRAME_MAX];
    // The welcome, which carries the client's id, has to go out before pair_waiting, which may
    // send the paired frame in this same call.
    send(c, out, write_lobby_frame(out, LOBBY_WELCOME, c.id, nullptr, 0));
    log_(who(c.name, c.id) + " came in from " + c.address);
    wait_again(c);
    pair_waiting();
}

void LobbyCore::refuse(Client& c, const std::string& reason)
{
    // The client is used for the last time in the call to remove, which destroys it; callers must
    // not touch their reference afterwards. The bytes go straight to output_ and the result is
    // ignored, since the client leaves whether or not they fit. The close flushes so that the
    // reason can still arrive.
    log_("refused #" + std::to_string(c.id) + " from " + c.address + ": " + reason);
    unsigned char out[LOBBY_FRAME_MAX];
    const int n = encode_lobby_refusal(out, reason.c_str());
    (void)output_.send(c.id, out, static_cast<std::size_t>(n));
    output_.close(c.id, true);
    remove(c.id);
}

void LobbyCore::drop(Client& c, const std::string& reason)
{
    // Unlike refuse, this closes without flushing: the client is silent or too slow, so waiting
    // for its queue could take long. The reference is dead after remove.
    log_("dropped " + who(c.name, c.id) + ": " + reason);
    output_.close(c.id, false);
    remove(c.id);
}

void LobbyCore::remove(LobbyClientId id)
{
    Client* c = find(id);
    if (!c) {
        return;
    }
    // An id stands in waiting_ only while its client's state is Waiting, so the other states need
    // no search.
    if (c->state == LobbyClientState::Waiting) {
        waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), id), waiting_.end());
        list_changed_ = true;
    }
    // The partner and the name are taken before the erase, which frees the client. The partner's
    // pointer stays good because the map holds each client through its own unique_ptr.
    Client* partner = c->state == LobbyClientState::Paired ? find(c->partner) : nullptr;
    const std::string name = c->name;
    clients_.erase(id);
    if (partner) {
        log_(who(partner->name, partner->id) + " is told that " + who(name.c_str(), id) + " left");
        unsigned char out[LOBBY_FRAME_MAX];
        send(*partner, out, write_lobby_frame(out, LOBBY_PARTNER_LEFT, 0, nullptr, 0));
        send(*partner, out, write_lobby_frame(out, LOBBY_BACK_TO_WAITING, 0, nullptr, 0));
        wait_again(*partner);
        pair_waiting();
    }
}

void LobbyCore::send(Client& c, const unsigned char* bytes, int size)
{
    if (c.dropping || size <= 0) {
        return;
    }
    // A refused send only marks the client. Removing it here would pull it from under callers such
    // as pair_waiting, which still use both clients after sending; settle does it later. Once
    // marked, the client is sent nothing more.
    if (!output_.send(c.id, bytes, static_cast<std::size_t>(size))) {
        c.dropping = true;
        full_.push_back(c.id);
    }
}

void LobbyCore::wait_again(Client& c)
{
    // Clears the pairing and puts the client at the back of the queue. It doesn't pair by itself,
    // so that a caller can queue both players of a game before calling pair_waiting.
    c.state = LobbyClientState::Waiting;
    c.partner = 0;
    c.player = -1;
    waiting_.push_back(c.id);
    list_changed_ = true;
}

void LobbyCore::pair_waiting()
{
    // Takes the two longest waiting each time: a queue of 5, 7, 8 makes 5 player 0, the host, and
    // 7 player 1, and leaves 8 waiting for the next arrival.
    while (waiting_.size() >= 2) {
        Client* a = find(waiting_[0]);
        Client* b = find(waiting_[1]);
        waiting_.pop_front();
        waiting_.pop_front();
        if (!a || !b) {
            continue;  // never: a client leaves the list as it goes
        }
        list_changed_ = true;
        a->state = b->state = LobbyClientState::Paired;
        a->partner = b->id;
        b->partner = a->id;
        a->player = 0;
        b->player = 1;
        unsigned char out[LOBBY_FRAME_MAX];
        send(*a, out, encode_lobby_paired(out, make_lobby_pairing(0, b->name)));
        send(*b, out, encode_lobby_paired(out, make_lobby_pairing(1, a->name)));
        log_("paired " + who(a->name, a->id) + " hosting with " + who(b->name, b->id));
    }
}

void LobbyCore::send_waiting_list()
{
    // Cleared before sending, so that a change made by a later drop sets it again and settle sends
    // a fresh list.
    list_changed_ = false;
    LobbyWaitingList list;
    // The total counts everyone waiting, while the entries stop at LOBBY_LIST_MAX, so a long queue
    // is shown in part with its true length.
    list.total = static_cast<int>(waiting_.size());
    for (const LobbyClientId id : waiting_) {
        if (list.count == LOBBY_LIST_MAX) {
            break;
        }
        if (const Client* c = find(id)) {
            add_lobby_waiting_entry(&list, id, c->name);
        }
    }
    unsigned char out[LOBBY_FRAME_MAX];
    const int n = encode_lobby_waiting_list(out, list);
    for (const LobbyClientId id : std::deque<LobbyClientId>(waiting_)) {
        if (Client* c = find(id)) {
            send(*c, out, n);
        }
    }
}

void LobbyCore::settle()
{
    // Each half can make work for the other: sending the list may fill a queue, and a drop may
    // change the list. Drops go first so that the list doesn't name clients about to leave. It
    // ends because each further round needs another client to be removed.
    while (!full_.empty() || list_changed_) {
        while (!full_.empty()) {
            const LobbyClientId id = full_.front();
            full_.pop_front();
            if (Client* c = find(id)) {
                drop(*c, "its send queue is full (" + std::to_string(LOBBY_SEND_QUEUE_MAX) +
                             " bytes): it reads too slowly");
            }
        }
        if (list_changed_) {
            send_waiting_list();
        }
    }
}

bool LobbyCore::knows(LobbyClientId id) const
{
    return find(id) != nullptr;
}

LobbyClientState LobbyCore::state_of(LobbyClientId id) const
{
    const Client* c = find(id);
    // An unknown id also gives Greeting; knows tells the two apart.
    return c ? c->state : LobbyClientState::Greeting;
}

LobbyClientId LobbyCore::partner_of(LobbyClientId id) const
{
    const Client* c = find(id);
    return c && c->state == LobbyClientState::Paired ? c->partner : 0;
}

int LobbyCore::player_of(LobbyClientId id) const
{
    const Client* c = find(id);
    return c && c->state == LobbyClientState::Paired ? c->player : -1;
}

int LobbyCore::clients() const
{
    return static_cast<int>(clients_.size());
}

int LobbyCore::waiting() const
{
    return static_cast<int>(waiting_.size());
}
