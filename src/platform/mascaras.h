#pragma once
// The edit masks live with the other formatting routines.
#include "platform/formatacao.h"
