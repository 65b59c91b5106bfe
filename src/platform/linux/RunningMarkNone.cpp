/*
 * Gives RunningMark a defaulted constructor and destructor, with no further work.
 */
#include "RunningMark.h"

RunningMark::RunningMark() = default;

RunningMark::~RunningMark() = default;
