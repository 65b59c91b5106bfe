/*
 * Clears both tables together, so neither keeps schools the other just dropped.
 */
#include "StatusTables.h"

void StatusTables::reset()
{
    current.reset();
    known.reset();
}
