#pragma once

#include <string>

#include "tools/vst2_probe/probe_options.h"

namespace tmn::probe {

// The probe's `editor` command: plays a host that embeds plug-in editors in plain X11 windows of its own. Each
// instance gets a parent window the size of effEditGetRect, mapped on the probe's display, and effEditOpen with its
// id; then the script's steps run in order, `wait` calling effEditIdle every 20 ms; at the end every open editor is
// closed, each parent's children are counted with XQueryTree and the effects are closed.
//
// Options: script=<step;step;...> instances=<1|2> deadline=<ms> headless=1 (without a display: only effEditOpen with
// a made-up id, printed as headless.open.answer). A step is verb[:arguments][@instance]:
//   wait:<ms>                 idle every 20 ms for that long
//   idle:<n>                  n effEditIdle calls at once
//   open, close, reopen       effEditOpen on the parent, effEditClose, both
//   open-null, open-stale     effEditOpen with a null pointer, with the id of a destroyed window
//   open-thread, idle-thread  the call from a second thread
//   effclose                  effClose with the editor as it is
//   move:<x>,<y>              pointer to editor coordinates (XTest)
//   press, release            left button
//   drag:<dx>,<dy>            pointer moved by that much in ten idled steps
//   setchunk:<file>, getchunk:<file>
//   setprogram:<n>            effSetProgram
//   programname               effGetProgramName: the current program's name
//   programnameindexed:<n>    effGetProgramNameIndexed: the name of the program with that id
//   waitname:<n>,<ms>,<name>  idle until effGetProgramNameIndexed of id n (effGetProgramName for -1) answers that
//                             name, at most that long; prints whether it did, the milliseconds taken and the name last
//                             answered
//   waitsize:<w>,<h>,<ms>     idle until the effect has asked the host for a window of w x h (audioMasterSizeWindow),
//                             at most that long; prints whether it did and the milliseconds taken
//   process:<frames>          a loud 220 Hz sine through processReplacing; prints the first frame that is not silent
//   playstart                 a thread of its own plays the instance as a host's audio thread does: 256-frame
//                             blocks of a 220 Hz sine paced at 48 kHz, counting them and those all zero
//   playcount, playstop       print the blocks played and the silent ones; playstop also ends the thread
//   shot:<file.png>           the parent window as the X server shows it (ImageMagick import)
//   tree                      the parent's children with their geometry
//   destroy-parent            the host destroys its window (and the editor's frame in it) with the editor open
//   hide-parent, show-parent  the host unmaps its window (the editor's frame inside cannot be seen), maps it again
//   ring                      the editor ring's heads, bytes written and bytes read (the plug-in's ring file among
//                             the probe's descriptors, mapped read-only); -1 each without one
//   midi:<status>,<data1>[,<data2>]  one MIDI event through effProcessEvents, then a block of silence
//   waitchild:<ms>            idle until the parent window has a child (an editor drawn by another process), at most
//                             that long; prints the children and the milliseconds taken
//   waitchunk:same|moved,<ms>,<file>  idle until the plug-in's chunk holds the file's bytes (same) or other bytes
//                             (moved), at most that long; prints whether it did and the milliseconds taken
//   waitprocesses:<n>,<ms>    the same until the probe has n child processes, zombies included
//   processes                 the probe's child processes: count, and zombies among them
//   kill-processes            SIGKILL to every child process of the probe (an editor process), not reaped here
//   resources                 the probe's threads (/proc/self/task), open descriptors (/proc/self/fd) and child
//                             processes, zombies included
//   cycles:<n>[,<k>]          n rounds of open, idle and close; every k-th round (10 unless given) waits, once no
//                             child process is left, for the editor's frame (at most 20 s); then idles until no child
//                             process is left (at most 5 s); prints the rounds opened, waited and framed, the children
//                             left and the milliseconds taken
//   dialog:<actions>          a thread of its own answers the next dialog shown on the display, by this process or
//                             another, with those actions (see DialogAnswer): keys, and text= typed
//   dialogdone                waits for that thread; prints whether a dialog came, after how long, its size, and
//                             whether it closed after the actions
// Output: key=value lines on the standard output; the exit status is 0 when the script ran to its end.
int runEditorSession(const std::string& pluginPath, const Options& options);

}  // namespace tmn::probe
