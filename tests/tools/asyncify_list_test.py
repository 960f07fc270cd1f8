#!/usr/bin/python3
"""The list of functions that can wait for a box or dialog (tools/asyncify_list.py), on a small
program in wasm-dis's text: every way a call can reach a wait is followed, and nothing else is
listed; names binaryen could not split apart become wildcards."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
import asyncify_list  # noqa: E402

# $a calls the wait directly; $b calls $a; $c calls through the table by the type of $b (and $d
# has that type too but waits for nothing); $e calls by another type only; $f invokes $a by its
# table index (2) and $g invokes index 3 ($d), which cannot wait; $h invokes with an index only
# known at run time, of the signature vi: $b is one such. $i's name is escaped as wasm-dis
# writes it.
PROGRAM = r'''(module
 (type $i32_=>_none (func (param i32)))
 (type $i32_=>_i32 (func (param i32) (result i32)))
 (type $none_=>_none (func))
 (import "env" "__asyncjs__js_ask_wait" (func $js_ask_wait (param i32 i32 i32) (result i32)))
 (import "env" "invoke_vi" (func $invoke_vi (param i32 i32)))
 (import "env" "js_beep" (func $js_beep))
 (table $0 5 5 funcref)
 (elem (i32.const 1) $b $a $d $e)
 (func $a (param $0 i32)
  (drop
   (call $js_ask_wait
    (local.get $0)
    (local.get $0)
    (local.get $0)
   )
  )
 )
 (func $b (param $0 i32)
  (call $a
   (local.get $0)
  )
 )
 (func $c (param $0 i32)
  (call_indirect (type $i32_=>_none)
   (local.get $0)
   (local.get $0)
  )
 )
 (func $d (param $0 i32)
  (call $js_beep)
 )
 (func $e (param $0 i32) (result i32)
  (call_indirect (type $none_=>_none)
   (local.get $0)
  )
  (local.get $0)
 )
 (func $f
  (call $invoke_vi
   (i32.const 2)
   (i32.const 0)
  )
 )
 (func $g
  (call $invoke_vi
   (i32.const 3)
   (i32.const 0)
  )
 )
 (func $h (param $0 i32)
  (call $invoke_vi
   (local.get $0)
   (i32.const 0)
  )
 )
 (func $i\28int\2c\20int\29 (param $0 i32)
  (call $c
   (local.get $0)
  )
 )
)
'''


class AsyncifyList(unittest.TestCase):
    def test_follows_every_way_to_a_wait_and_nothing_else(self):
        found = {asyncify_list.unescape(f) for f in asyncify_list.Program(PROGRAM).waiting()}
        self.assertEqual(found, {'a', 'b', 'c', 'f', 'h', 'i(int, int)'})

    def test_a_program_without_waits_is_refused(self):
        with self.assertRaises(SystemExit):
            asyncify_list.Program(PROGRAM.replace('__asyncjs__', '')).waiting()

    def test_names_as_binaryen_splits_them(self):
        for name, expected in [
            ('toolkit::Form::ask(std::string const&, int)', 'toolkit::Form::ask(std::string const&, int)'),
            ('__cxx_global_array_dtor.2', '__cxx_global_array_dtor.2'),
            ('bool std::operator<(Key const&, Key const&)', 'bool std::operator*'),
            ('Peer::operator->() const', 'Peer::operator-*'),
        ]:
            with self.subTest(name):
                self.assertEqual(asyncify_list.pattern(name), expected)


if __name__ == '__main__':
    unittest.main()
