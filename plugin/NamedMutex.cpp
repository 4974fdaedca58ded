/*
 * Opens the semaphore through call_once and reports that first attempt's result on later calls,
 * even if it failed.
 */
#include "plugin/NamedMutex.h"

#include <fcntl.h>
#include <semaphore.h>

#include <mutex>

namespace zorv::vortan
{

bool createInstrumentNamedMutex()
{
    static std::once_flag once;
    static sem_t* handle = SEM_FAILED;
    std::call_once(once, [] { handle = sem_open("/Vortan_MUTEX", O_CREAT, 0600, 1); });
    return handle != SEM_FAILED;
}

} // namespace zorv::vortan
