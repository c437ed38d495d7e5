import pexpect
import os
PROMPT = r"\$|\%|\>"
YES_NO = "yes"
p=pexpect.spawn('ssh', ['-o', 'StrictHostKeyChecking=yes', '-o', 'UserKnownHostsFile=/etc/ssh/ssh_known_hosts', '-l', 'tester', 'pof-image-host'], timeout = 4500)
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
print('Doing mounting')
p.sendline('\'mount\' \'//second-site-share/share\' \'S:\'')
p.sendline('\'perl\' \'S:/data/mine/auto_gen_img.pl\'')
i=p.expect_exact('POF CHECKER - IMG CONVERSION DONE')
p.sendline('exit')
p.close()
