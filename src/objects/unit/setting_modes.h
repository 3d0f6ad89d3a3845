// The modes in which a unit is created and a unit setting is applied.
#pragma once

// Which words a new unit is read from: the createunit words of the older
// syntax, or those of the add command.
enum class CreateSyntax { Createunit, Add };

// How a setting that may ask first goes ahead: Confirm asks where the
// change can lose data, Quiet (the "quiet" word) does not ask, Silent
// neither asks nor prints its progress line (a setting applied on the
// way of another command).
enum class SetMode { Confirm, Quiet, Silent };
