# plugin-host check --seed: two runs on one seed give the same outcomes and details, random inputs
# included, and name the seed; a run on another seed draws other inputs. With --shuffle, each round
# runs in an order of its own, the same again on the same seed. Run with cmake -P:
#   PLUGIN_HOST  PLUGIN (a plugin whose failures name random values)  EMULATOR  WORK_DIRECTORY
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" emulator "${EMULATOR}")
file(MAKE_DIRECTORY "${WORK_DIRECTORY}")

# The outcome and detail of every check of a run on `seed`, one line each, into `out`.
function(outcomes seed out)
  execute_process(
    COMMAND ${emulator} ${PLUGIN_HOST} check --json --seed ${seed} --filter sort.sorts-in-place
            --filter concurrency.sort-shared-object ${PLUGIN}
    WORKING_DIRECTORY "${WORK_DIRECTORY}" OUTPUT_VARIABLE report RESULT_VARIABLE status)
  string(JSON shown_seed ERROR_VARIABLE error GET "${report}" seed)
  if(error OR NOT shown_seed STREQUAL seed)
    message(FATAL_ERROR "the run on seed ${seed} names seed '${shown_seed}' ${error}:\n${report}")
  endif()
  string(JSON count LENGTH "${report}" checks)
  set(lines "")
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    string(JSON name GET "${report}" checks ${index} name)
    string(JSON outcome GET "${report}" checks ${index} outcome)
    string(JSON detail GET "${report}" checks ${index} detail)
    string(APPEND lines "${name} ${outcome} ${detail}\n")
  endforeach()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

outcomes(424242 first)
outcomes(424242 again)
outcomes(7 other)
if(NOT first STREQUAL again)
  message(FATAL_ERROR "one seed, two outcomes:\n${first}---\n${again}")
endif()
if(NOT first MATCHES "sort.sorts-in-place fail [^\n]*300 random values: not smallest first")
  message(FATAL_ERROR "the plugin was to fail on the random values:\n${first}")
endif()
if(first STREQUAL other)
  message(FATAL_ERROR "seeds 424242 and 7 drew the same inputs:\n${first}")
endif()
message(STATUS "seed 424242, twice:\n${first}seed 7:\n${other}")

# --shuffle: each round in an order of its own, drawn from the round's seed, the same on a replay.
function(order out)
  execute_process(
    COMMAND ${emulator} ${PLUGIN_HOST} check --json --shuffle --repeat 2 --seed 424242
            --filter "object.*" ${PLUGIN}
    WORKING_DIRECTORY "${WORK_DIRECTORY}" OUTPUT_VARIABLE report)
  string(JSON count LENGTH "${report}" checks)
  set(rounds "")
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    string(JSON name GET "${report}" checks ${index} name)
    string(JSON round GET "${report}" checks ${index} round)
    list(APPEND round_${round} ${name})
  endforeach()
  set(${out}_1 "${round_1}" PARENT_SCOPE)
  set(${out}_2 "${round_2}" PARENT_SCOPE)
endfunction()
order(shuffled)
order(shuffled_again)
set(listed object.reference-count object.query-declared-interface
    object.query-unrelated-interface object.freed-at-zero)
foreach(round shuffled_1 shuffled_2)
  set(names ${${round}})
  list(SORT names)
  set(sorted_listed ${listed})
  list(SORT sorted_listed)
  if(NOT names STREQUAL sorted_listed)
    message(FATAL_ERROR "--shuffle ran '${${round}}' where the four object checks were due")
  endif()
endforeach()
if(NOT shuffled_1 STREQUAL shuffled_again_1 OR NOT shuffled_2 STREQUAL shuffled_again_2 OR
   shuffled_1 STREQUAL shuffled_2)
  message(FATAL_ERROR "--shuffle on one seed: '${shuffled_1}' and '${shuffled_2}', then "
                      "'${shuffled_again_1}' and '${shuffled_again_2}': the same orders were due, "
                      "a different one in each round")
endif()
message(STATUS "--shuffle --seed 424242, round 1: ${shuffled_1}; round 2: ${shuffled_2}")
