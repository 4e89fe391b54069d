#pragma once
// The data access layer raises the dataset framework's error.

#include "platform/dataset/DatabaseError.h"
