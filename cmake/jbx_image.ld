/* Linker-script fragment for the low image (added to the default script with INSERT).
 *
 * - The personality/typeinfo references that -fPIC code keeps in .data.rel.local
 *   need dynamic relocations; they move into the read-only-after-start region.
 * - Two host sections hold port-side state that lives in the executable but is never
 *   captured by save states: .jbxhdat (initialised) and .jbxhbss (zero-fill). Their
 *   bounds are exported for the writable-section walk.
 */
SECTIONS
{
  .data.rel.ro.jbxrefs : { *(.data.rel.local.DW.ref.*) *(.data.DW.ref.*) }
}
INSERT BEFORE .data.rel.ro;

SECTIONS
{
  .jbxhdat : ALIGN(64)
  {
    PROVIDE_HIDDEN(__jbx_hdat_start = .);
    *(.jbxhdat .jbxhdat.*)
    . = ALIGN(64);
    PROVIDE_HIDDEN(__jbx_hdat_end = .);
  }
}
INSERT AFTER .data;

SECTIONS
{
  .jbxhbss (NOLOAD) : ALIGN(64)
  {
    PROVIDE_HIDDEN(__jbx_hbss_start = .);
    *(.bss.jbxhbss .bss.jbxhbss.*)
    . = ALIGN(64);
    PROVIDE_HIDDEN(__jbx_hbss_end = .);
  }
}
INSERT BEFORE .bss;
