#pragma once

// The named mutex every processor creates: a POSIX named semaphore, made once per process,
// never waited on and left open until the process ends. It has no reader in this system;
// other programs may look for it to see that an instrument runs.

namespace zorv::vortan
{

/** Creates the process's "Vortan_MUTEX" the first time it is called; later calls and a
    semaphore left by another process are no error. True when the semaphore is open. */
bool createInstrumentNamedMutex();

} // namespace zorv::vortan
