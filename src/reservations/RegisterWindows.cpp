#include "RegisterWindows.h"
#include "core/ui/WindowRegistry.h"

void RegisterReservationWindows()
{
}
