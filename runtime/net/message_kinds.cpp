// net: the table of message types.
#include "runtime/net/message_kinds.h"

#include "runtime/net/net_message.h"

namespace {

// The kind one message type has on its way to the host and on its way from it.
struct KindRow {
    uint8_t type;
    NetKind toHost;
    NetKind fromHost;
};

// A type with no row is refused both ways; should a type appear twice, rowOf finds only its first
// row.
constexpr KindRow kKinds[] = {
    {kNetMessageRegister, NetKind::Question, NetKind::Refused},
    {kNetMessageRegistered, NetKind::Refused, NetKind::Answer},
    {kNetMessagePlayer, NetKind::Relayed, NetKind::Relayed},
    {kNetMessagePlayerLeft, NetKind::Leave, NetKind::HostNote},
    {kNetNoteSessionEnds, NetKind::Refused, NetKind::HostNote},
    {kNetNoteGuestDropped, NetKind::Refused, NetKind::HostNote},
    {kNetRequestCount, NetKind::Question, NetKind::Answer},
    {kNetRequestIdAt, NetKind::Question, NetKind::Answer},
    {kNetRequestName, NetKind::Question, NetKind::Answer},
    {kNetRequestHello, NetKind::Question, NetKind::Answer},
};

// A linear scan that returns the first row with that type, or nullptr when none has it.
const KindRow* rowOf(uint8_t type) {
    for (const KindRow& row : kKinds) {
        if (row.type == type) return &row;
    }
    return nullptr;
}

}  // namespace

NetKind netKindToHost(uint8_t type) {
    const KindRow* row = rowOf(type);
    return row == nullptr ? NetKind::Refused : row->toHost;
}

NetKind netKindFromHost(uint8_t type) {
    const KindRow* row = rowOf(type);
    return row == nullptr ? NetKind::Refused : row->fromHost;
}
