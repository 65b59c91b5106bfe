#include "monitor/StatusTables.h"

void StatusTables::Reset()
{
    current.Reset();
    known.Reset();
}
