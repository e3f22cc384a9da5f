/* Linker-script fragment for the low image (added to the default script with INSERT).
 *
 * - The personality/typeinfo references that -fPIC code keeps in .data.rel.local
 *   need dynamic relocations; they join .data.rel.ro, read-only after start. (Both
 *   linkers merge this statement with their own .data.rel.ro; lld can insert only next
 *   to sections it makes, and counts as read-only-after-start only the usual names.)
 * - Two host sections hold port-side state that lives in the executable but is never
 *   captured by save states: .jbxhdat (initialised) and .jbxhbss (zero-fill). Their
 *   bounds are exported for the writable-section walk.
 */
SECTIONS
{
  .data.rel.ro : { *(.data.rel.local.DW.ref.*) *(.data.DW.ref.*) *(.data.rel.ro .data.rel.ro.*) }
}
INSERT BEFORE .dynamic;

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
