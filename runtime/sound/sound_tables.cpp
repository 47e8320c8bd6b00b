// sound: the sound library's tables in the runtime's record.
#include "runtime/sound/sound_tables.h"

#include "runtime/core/runtime_state.h"

SoundTables& soundTables() { return runtimeState().tables.obtain<SoundTables>(TableSlot::Sound); }
