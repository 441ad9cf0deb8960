// The serial link's receiving end: the input is the bytes of the line from
// the other machine, read byte by byte as the link's thread reads them, with
// the chat pieces put into the chat field and the game messages checked as
// the message layer checks them. Nothing the line brings may crash, and a
// message that comes through is exactly what its pieces carried. Also the
// settings file "modem.cfg", decoded as it is read.
#include <cstring>
#include <string>
#include <vector>

#include "net/modem_chat.h"
#include "net/modem_config.h"
#include "net/modem_packet.h"
#include "rules/control_messages.h"
#include "rules/game_message.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"

namespace {

// Tries two readers: the serial line's receiver and the decoder of a settings record. The line
// target pushes its input through read_line_byte and passes what completes on to the chat field,
// the file assembler or the message checks, testing the results on the way. The settings target
// decodes a record and, if it is taken, encodes and decodes it again. The seeds are built with the
// project's own packet and record writers, so that fuzzing starts from well-formed bytes.
void init_modem_fuzzing()
{
    init_fuzzing(FuzzBoxes::FailOnAny);
}

// The reader and the file assembler live as long as the input, since a packet, a message or a file
// is spread over many bytes, while the LineInput is new for each byte and reports what that byte
// brought about. The chat field is kept outside this function and is not cleared here.
void fuzz_line_input(const std::uint8_t* data, std::size_t size)
{
    LineReader reader;
    FileAssembler file;
    for (std::size_t i = 0; i < size; ++i) {
        LineInput in;
        read_line_byte(reader, data[i], &in);
        // Zero means that this byte calls for no reply.
        if (in.reply != 0 && in.reply != GOOD_REPLY && in.reply != BAD_REPLY) {
            fuzz_failure("the receiver owes a reply that is neither good nor bad");
        }
        // The packet is validated a second time after the reader has passed it on, so a check that
        // the reader skips shows up here and not later in the code that uses the fields.
        if ((in.packet_to_handle || in.message_complete) && validate_packet(in.packet, nullptr) != 1) {
            fuzz_failure("a packet that fails its checks was taken");
        }
        if (in.packet_to_handle && in.packet.type() == CHAT_PACKET) {
            // The first data byte is the piece's place in the text counted from 1, hence the minus
            // one in the call below. The rest is the text, which c_str() cuts short at a zero byte
            // if the data holds one.
            const std::string text(reinterpret_cast<const char*>(in.packet.data() + 1),
                                   static_cast<std::size_t>(in.packet.length() - 1));
            put_remote_chat_piece(in.packet.data()[0] - 1, text.c_str());
            if (std::strlen(modem_chat_remote_text()) > MODEM_CHAT_TEXT_MAX) {
                fuzz_failure("the chat field grew past its length");
            }
        }
        if (in.packet_to_handle && is_file_packet_type(in.packet.type())) {
            char why[200];
            if (take_file_packet(file, in.packet, why, sizeof why) == FILE_COMPLETE) {
                if (!is_plain_file_name(file.name) || file.bytes.size() > static_cast<std::size_t>(MODEM_FILE_MAX)) {
                    fuzz_failure("a file came under a name that is not plain, or too long");
                }
                // Starts the next file in the same input from an empty assembler.
                file = FileAssembler{};
            }
        }
        if (in.message_complete) {
            char why[160];
            (void)check_message_form(in.message, why, sizeof why);
            if (carrier_type_for_message(in.message) != in.packet.type()) {
                fuzz_failure("a game message came in a packet type that is not its action's");
            }
        }
        // After bytes 63, 127, 191 and so on the reader is told to drop an unfinished packet, so
        // that giving up in the middle of a packet is tried as well.
        if (i % 64 == 63) {
            (void)give_up_partial_packet(reader);
        }
    }
}

// Puts a good reply after each packet, so the reader also meets single reply bytes between
// packets.
std::string line_of(const std::vector<ModemPacket>& packets)
{
    std::string out;
    for (const ModemPacket& p : packets) {
        out.append(reinterpret_cast<const char*>(p.bytes), PACKET_LEN);
        out.push_back(static_cast<char>(GOOD_REPLY));
    }
    return out;
}

// Cuts a game message into its pieces, one packet each. The caller's sequence number moves on by
// one per piece, so several messages can follow each other in one line without reusing a number.
std::vector<ModemPacket> message_packets(const GameMessage& m, int* sequence)
{
    std::vector<ModemPacket> out;
    for (int piece = 0; piece < GAME_MESSAGE_PIECES; ++piece) {
        std::uint8_t data[DATA_LEN];
        const int n = message_piece(m, piece, data);
        ModemPacket p{};
        (void)build_packet(carrier_type_for_message(m), (*sequence)++, data, n, &p);
        out.push_back(p);
    }
    return out;
}

// What a real other machine sends: its version, a move and a chat message as
// game messages, a question's answer, chat pieces, a saved game and its goodbye.
std::vector<std::string> line_seeds()
{
    int sequence = 1;
    std::vector<ModemPacket> packets;
    // Reused for the single packets below: push_back copies it before the next build_packet fills
    // it again.
    ModemPacket p{};
    (void)build_packet(CONNECTION_CHECK_PACKET, sequence++, reinterpret_cast<const std::uint8_t*>("Test1.01"), 8, &p);
    packets.push_back(p);
    GameMessage move = blank_game_message('M', 3);
    move.bytes[2] = GAME_MESSAGE_MARK;
    move.set_recipients(TO_ALL_MACHINES);
    encode_payload(MovePayload{3, 1204, MOVE_PLAIN, 0, -1}, move);
    for (const ModemPacket& piece : message_packets(move, &sequence)) {
        packets.push_back(piece);
    }
    GameMessage chat = blank_game_message('K', -1);
    chat.bytes[2] = GAME_MESSAGE_MARK;
    std::memcpy(chat.bytes + 12, "Hold the ridge", 14);
    for (const ModemPacket& piece : message_packets(chat, &sequence)) {
        packets.push_back(piece);
    }
    for (const ModemPacket& piece : message_packets(make_question_answer_message(102, 6), &sequence)) {
        packets.push_back(piece);
    }
    (void)build_packet(START_CHAT_PACKET, sequence++, reinterpret_cast<const std::uint8_t*>("\x07"), 1, &p);
    packets.push_back(p);
    (void)build_packet(CHAT_PACKET, sequence++, reinterpret_cast<const std::uint8_t*>("\x01Hold the ridge unt"), 19,
                       &p);
    // The first piece carried 18 characters, so the next one opens with 0x13, which is 19: less
    // one, it gives offset 18, right behind them.
    packets.push_back(p);
    (void)build_packet(CHAT_PACKET, sequence++, reinterpret_cast<const std::uint8_t*>("\x13il dark"), 8, &p);
    packets.push_back(p);
    // A saved game of 25 bytes sent whole.
    (void)build_packet(SAVED_GAME_PACKET, sequence++, reinterpret_cast<const std::uint8_t*>("modm0001.sav"), 12, &p);
    packets.push_back(p);
    // Sent as 20 bytes and then 5, so the assembler has to join a longer and a shorter piece.
    const std::uint8_t saved[25] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                    14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
    (void)build_packet(SYNC_UP_PACKET, sequence++, saved, 20, &p);
    packets.push_back(p);
    (void)build_packet(SYNC_UP_PACKET, sequence++, saved + 20, 5, &p);
    packets.push_back(p);
    const std::uint32_t sum = file_checksum(saved, sizeof saved);
    // The closing packet holds the file's length, 25, and then its checksum, each as four bytes
    // with the lowest first.
    const std::uint8_t end[8] = {25,
                                 0,
                                 0,
                                 0,
                                 static_cast<std::uint8_t>(sum),
                                 static_cast<std::uint8_t>(sum >> 8),
                                 static_cast<std::uint8_t>(sum >> 16),
                                 static_cast<std::uint8_t>(sum >> 24)};
    (void)build_packet(SYNC_UP_DONE_PACKET, sequence++, end, 8, &p);
    packets.push_back(p);
    (void)build_packet(DISCONNECT_PACKET, sequence++, reinterpret_cast<const std::uint8_t*>("\x0a"), 1, &p);
    packets.push_back(p);
    // The same line with a packet sent twice, as after a lost good reply.
    std::vector<ModemPacket> twice = {packets[0], packets[0], packets[1]};
    // The repeated packet is a copy, so it comes with the same sequence number both times.
    return {line_of(packets), line_of(twice)};
}

void fuzz_config_input(const std::uint8_t* data, std::size_t size)
{
    ModemConfig c;
    std::string why;
    // Longer inputs are passed over, which also keeps the size well within an int for the call
    // below.
    if (size > 4096) {
        return;
    }
    if (decode_modem_config(data, static_cast<int>(size), &c, &why)) {
        if (!is_supported_baud(c.baud) || !is_dialable_number(c.number) || std::strlen(c.init) > MODEM_INIT_LEN) {
            fuzz_failure("a settings record that no port could be opened with was taken");
        }
        // The round trip compares the decoded baud rate, number and init string, not the input's
        // bytes, so a record may be written back with other bytes as long as these fields survive.
        std::uint8_t again[MODEM_CONFIG_SIZE];
        encode_modem_config(c, again);
        ModemConfig back;
        if (!decode_modem_config(again, MODEM_CONFIG_SIZE, &back, &why) || back.baud != c.baud ||
            std::strcmp(back.number, c.number) != 0 || std::strcmp(back.init, c.init) != 0) {
            fuzz_failure("a settings record does not read back as it was written");
        }
    } else if (why.empty()) {
        // A refusal has to fill in the reason.
        fuzz_failure("a refused settings file was given no reason");
    }
}

std::vector<std::string> config_seeds()
{
    std::uint8_t bytes[MODEM_CONFIG_SIZE];
    encode_modem_config(default_modem_config(), bytes);
    ModemConfig c;
    // Unlike the default record, this one has a pulse-dialled number and a device path, which is
    // filled in separately afterwards.
    set_modem_config(&c, 0, 2400, "9,555-0134", 1, DIAL_PULSE, "ATZ&C1&D2");
    (void)std::snprintf(c.device, sizeof c.device, "%s", "/dev/ttyUSB0");
    std::uint8_t other[MODEM_CONFIG_SIZE];
    encode_modem_config(c, other);
    return {std::string(reinterpret_cast<const char*>(bytes), MODEM_CONFIG_SIZE),
            std::string(reinterpret_cast<const char*>(other), MODEM_CONFIG_SIZE)};
}

}  // namespace

std::span<const FuzzTarget> modem_fuzz_targets()
{
    // Static, because the returned span only points at the array.
    static const FuzzTarget targets[] = {
        {"modem_line", init_modem_fuzzing, fuzz_line_input, line_seeds},
        {"modem_config", init_modem_fuzzing, fuzz_config_input, config_seeds},
    };
    return targets;
}
