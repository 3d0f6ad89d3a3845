// The four answers of a monitoring plugin, by their exit status.
#pragma once

enum class CheckState { Ok = 0, Warning = 1, Critical = 2, Unknown = 3 };
