// net: what each message type is, on its way to the host and from it. A
// new type is one row; a type with no row is refused both ways.
#pragma once

#include <cstdint>  // Required for: uint8_t

enum class NetKind : uint8_t {
    Refused,   // not taken: no such type, or not in this direction
    Relayed,   // a player's message, passed on in order
    Leave,     // a player of the sender leaves, after what it sent before
    Question,  // answered by the host, ahead of what is relayed
    Answer,    // the host's answer to a question
    HostNote,  // the host telling of the session, in order with what is relayed
};

// What a message of that type is when a peer sends it to the host.
NetKind netKindToHost(uint8_t type);
// What it is when the host sends it to a peer.
NetKind netKindFromHost(uint8_t type);
