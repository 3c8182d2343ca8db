# .ci/run runs exactly the README's command that builds and passes every test:
# the one line of .ci/run that is not a comment, `set` or `cd` is, character
# for character, an indented (command) line of README.md.
#   cmake -DREADME=<README.md> -DCI=<.ci/run> -P check_ci_command.cmake

cmake_minimum_required(VERSION 3.25)

file(STRINGS ${CI} lines)
set(commands "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^(#|set |cd |$)")
    list(APPEND commands "${line}")
  endif()
endforeach()
list(LENGTH commands count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${CI} should run one command line besides set and cd; it runs ${count}: ${commands}")
endif()
file(READ ${README} readme)
string(FIND "${readme}" "\n    ${commands}\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${CI} runs\n  ${commands}\nwhich README.md does not show as a command")
endif()
message(STATUS "${CI} runs the README's command")
