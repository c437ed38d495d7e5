import pexpect
import os
PROMPT = r"\$|\%|\>"
YES_NO = "yes"
p=pexpect.spawn('ssh', ['-o', 'StrictHostKeyChecking=yes', '-o', 'UserKnownHostsFile=/etc/ssh/ssh_known_hosts', '-l', 'tester', 'cb-emulator-host'], timeout = 600)
i=p.expect([YES_NO, 'assword', PROMPT])
if i==0:
   print('Host key of the remote host is not known: login ended')
   raise SystemExit(1)
if i==1:
   print('Answering with password')
   i=p.sendline(os.environ['PGMDQ_POF_ACCOUNT_PASSWORD'])
   if p.expect([PROMPT, 'assword']) == 1:
      print('Password refused: login ended')
      raise SystemExit(1)
else:
   print('Do not need password')
p.sendline('\'/tools/cb_emulator/ov1gxa/cb_emulator\' \'-o\' \'<dir>/s100\' \'-m3\' \'-img\' \'<dir>/s100.img\'')
i=p.expect_exact('End of running /tools/cb_emulator/ov1gxa/cb_emulator')
p.sendline('exit')
p.close()
