// One end-to-end case: how to run vx_cli and what it must print.
//
// A case file holds header lines, then sections that begin with "--- ":
//
//   # what the case shows
//   args: /c0 show            the arguments, split at blanks ("args:" alone: none)
//   arg: two words            one more argument, taken whole
//   env: VX_CLI_STYLE=old     an environment setting (repeatable)
//   user: nobody              run as an unprivileged user
//   closed: 1 2               standard descriptors the program starts
//                             without (its output on them is not seen)
//   program: vx_sim           run vx_sim instead of vx_cli
//   windows: REASON           the case cannot hold for the Windows build
//                             under Wine, and why; it is skipped there
//   before: vx_sim pull /c0/p2  a command run first (vx_cli or vx_sim and its
//                             arguments); it must succeed, its output is not
//                             compared (repeatable, in order)
//   --- file cmds.txt         a file created in the case's folder first
//                             (sub/x.txt: the folder sub too)
//   --- link out.dat          a symbolic link made in the case's folder
//                             first, to where its one line names
//   --- made out.dat          a file the run must leave in the case's folder,
//                             with this content
//   --- stdin                 what standard input holds (else empty)
//   --- stdout                expected standard output (absent: empty)
//   --- stderr                expected standard error (absent: empty)
//   --- output                expected stdout and stderr on one stream, in order
//   --- status 1              expected exit status (absent: 0)
//   --- log                   expected command log after the run, each time
//                             stamp written @TIME@ (empty: no log at all)
//
// Every case runs with VX_SIM_STATE=@DIR@/lab.json: a lab without
// controllers unless the case brings its own file lab.json or prepares one
// with `before: vx_sim init NAME`.
//
// A case run as another user (user:) cannot hold under Wine, which has no
// such user, and is skipped there too. Under Wine, output and log are
// compared with their CR LF line ends read as LF.
//
// "noeol" after a section name drops its last line end. In every text,
// @HOST@ stands for the short host name, @FQDN@ for the long one and @DIR@
// for the case's own folder.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

struct CaseFile {
    std::string name;
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string user;
    std::vector<int> closed;  // standard descriptors closed at the start
    std::string program = "vx_cli";
    std::string notOnWindows;  // why the case cannot hold under Wine
    std::vector<std::vector<std::string>> before;
    std::map<std::string, std::string> files;
    std::map<std::string, std::string> links;  // name to target, line end included
    std::map<std::string, std::string> madeFiles;
    std::string stdinText;
    std::string stdoutText;
    std::string stderrText;
    std::optional<std::string> outputText;
    std::optional<std::string> logText;
    int status = 0;
};

// Parses `text`; throws std::runtime_error naming the line of a bad header.
CaseFile parseCaseFile(const std::string& name, const std::string& text);
