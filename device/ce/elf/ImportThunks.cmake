# vx_ce_import_thunks(PROCESSOR EXPORT_LIST OUT): writes the assembly of the
# import thunks for an ELF-linked device runtime (ARM, MIPS, SH). For every
# name of the export list: a function of that name that jumps through its
# slot "__imp_NAME" (section .vxiat.LIBRARY.NAME), and per library a zero word
# "__vxiat_end_LIBRARY" after its slots. The linker script keeps the slots of
# one library together; vxpe turns them into its import address table.
function(vx_ce_import_thunks processor exports out)
    file(STRINGS ${exports} lines REGEX "^[A-Za-z]")
    if(processor STREQUAL "ARM")
        set(type "%progbits")
        set(func "%function")
    else()
        set(type "@progbits")
        set(func "@function")
    endif()
    set(text "/* Made by ImportThunks.cmake from ${exports}. */\n")
    foreach(library COREDLL COMMCTRL)
        foreach(line ${lines})
            if(NOT line MATCHES "^${library}\\.dll ([A-Za-z_0-9]+)$")
                continue()
            endif()
            set(name ${CMAKE_MATCH_1})
            string(APPEND text "\n\t.section .text.vximp.${name},\"ax\",${type}\n"
                               "\t.global ${name}\n\t.type ${name},${func}\n\t.balign 4\n")
            if(processor STREQUAL "ARM")
                # ip is the scratch register between a call and its callee.
                string(APPEND text "${name}:\n\tldr ip, .Lslot_${name}\n\tldr pc, [ip]\n"
                                   ".Lslot_${name}:\n\t.word __imp_${name}\n")
            elseif(processor STREQUAL "MIPS")
                string(APPEND text "\t.ent ${name}\n${name}:\n"
                                   "\tlui $25, %hi(__imp_${name})\n"
                                   "\tlw $25, %lo(__imp_${name})($25)\n"
                                   "\tjr $25\n\t.end ${name}\n")
            else()
                message(FATAL_ERROR "no import thunks for ${processor}")
            endif()
            string(APPEND text "\t.size ${name}, .-${name}\n"
                               "\t.section .vxiat.${library}.${name},\"aw\",${type}\n"
                               "\t.global __imp_${name}\n\t.balign 4\n"
                               "__imp_${name}:\n\t.word 0\n")
        endforeach()
        string(APPEND text "\n\t.section .vxiatend.${library},\"aw\",${type}\n"
                           "\t.global __vxiat_end_${library}\n\t.balign 4\n"
                           "__vxiat_end_${library}:\n\t.word 0\n")
    endforeach()
    file(WRITE ${out}.in "${text}")
    configure_file(${out}.in ${out} COPYONLY)
endfunction()
